#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "core/types/status.h"

namespace velkaron {

struct CompleteWriteOptions {
  // The bytes are on the disk before the rename, and the new name too
  // before the answer.
  bool sync_to_disk = false;
  // A link is written through to the file it names, and an existing file
  // keeps its permissions; otherwise the name gets a new file of its own.
  bool keep_existing_file = false;
  // When set, no file is ever replaced: the complete temporary file takes
  // path, or, while that name is taken, the name this gives next. A name is
  // taken in one step that fails when it exists (PlaceWithoutReplacing), so
  // writers running at once into one folder each keep a name of their own.
  std::function<std::string()> next_free_name;
  // Runs once the file has its name (which it gets), with ending signals
  // held, so that what belongs with the placing (a source deleted and
  // reported) is done before an interrupt can end the program.
  std::function<void(const std::string& placed)> after_placing;
};

// Writes the pieces, one after the other, to path completely or not at all:
// a new temporary file with a short name in path's folder takes every byte,
// each write and the close are checked, and it is renamed over path. On any
// failure it is removed again and path keeps what it held; an ending signal
// meanwhile removes it too. placed, when given, gets the name the file took
// (or was last to try). A failure carries the system's errno.
Status WriteFileComplete(const std::string& path,
                         std::initializer_list<std::span<const std::uint8_t>> pieces,
                         const CompleteWriteOptions& options = {}, std::string* placed = nullptr);

// Writes bytes into the file that exists at path, the same file (a caller
// holding it open reads them through its handle), from its start; it ends
// where the bytes end. On a failure the file is left empty, never half
// written.
Status WriteIntoExistingFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Cuts an existing file to nothing; false when it cannot be opened.
bool EmptyExistingFile(const std::string& path);

// The file exists and may not be written: its permissions forbid it to us,
// or it carries no write permission at all (which even an administrator,
// who may write anything, takes as a sign to leave it alone).
bool IsWriteProtected(const std::string& path);

}  // namespace velkaron
