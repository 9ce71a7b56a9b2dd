#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/types/bitmap.h"
#include "core/types/status.h"

namespace velkaron {

// Capture files come as a Palm database (records that each start with a
// "DBLK" data block carrying part of the picture stream) or as the bare
// picture stream (".BSV"). Both can be read from a file or from its bytes
// in memory.

inline constexpr std::size_t kPdbHeaderReadSize = 80;  // 78-byte header + 2 bytes
inline constexpr std::size_t kPdbRecordListOffset = 78;
inline constexpr std::size_t kPdbRecordEntrySize = 8;
inline constexpr std::size_t kDataBlockHeaderSize = 8;

// The largest picture stream a picture can need: a 64-megapixel picture at
// two bytes a pixel takes 128 MiB of rows; twice that leaves ample room for
// its headers, palette and row padding. Larger files are refused unread.
inline constexpr std::uint64_t kMaxStreamBytes = 256ULL * 1024 * 1024;

enum class CaptureKind { kPalmDatabase, kBareStream };

// The kind a file name offers by its extension, compared byte by byte with
// only ASCII letters folded: ".pdb" a database, ".bsv" a bare stream; any
// other name offers none.
std::optional<CaptureKind> OfferedKindOf(std::string_view name);

// How a capture is read: ".BSV" in any case is a bare stream; every other
// name, one without an extension included, is read as a database.
CaptureKind CaptureKindOf(std::string_view name);

// The bytes of one capture file, read at any position.
class CaptureBytes {
 public:
  virtual ~CaptureBytes() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads up to count bytes at position; returns how many were read.
  virtual std::size_t ReadAt(std::uint64_t position, std::uint8_t* into,
                             std::size_t count) const = 0;
};

// Converts the numeric fields of the first 80 bytes of a database in place.
void SwapPdbHeader(std::uint8_t* header);

// The record count of a converted database header.
std::uint16_t PdbRecordCount(const std::uint8_t* converted_header);

// Gathers the first data block's payload of each record into buffer, in
// record-list order. record_list holds the entries the file had in full;
// an entry beyond it is missing and stops the gathering. Returns ok when
// every record was gathered, else the reason it stopped; gathered counts
// the bytes gathered either way.
Status ReadRecordBlocks(const CaptureBytes& file, std::span<std::uint8_t> buffer,
                        std::uint16_t RecordCount, std::span<const std::uint8_t> record_list,
                        std::size_t& gathered);

// Reads a capture into its picture stream; name decides database or bare
// stream. A database whose gathering stops early still yields the bytes
// gathered before the stop.
Status ReadPictureStream(const std::string& path, std::vector<std::uint8_t>& stream);
Status ReadPictureStream(std::span<const std::uint8_t> bytes, std::string_view name,
                         std::vector<std::uint8_t>& stream);

// Reads and decodes a capture: LayoutFlags and ScreenExtent are reset to 0
// first, then set by the decoder. On failure target is unchanged.
Status LoadCapture(const std::string& path, Bitmap& target, std::uint8_t& LayoutFlags,
                   std::int32_t& ScreenExtent);
Status LoadCapture(std::span<const std::uint8_t> bytes, std::string_view name, Bitmap& target,
                   std::uint8_t& LayoutFlags, std::int32_t& ScreenExtent);

// Content checks for offered files. Any file error answers false; so does
// anything but a regular file, which is looked at without blocking.
bool IsPicturePdb(const std::string& path);
bool IsPictureBsv(const std::string& path);

// The check a dropped file goes through: a name ending in ".pdb" (any case)
// must hold a capture database, one ending in ".bsv" a capture stream.
Status CheckDroppedFile(const std::string& path);
Status CheckDroppedFile(std::span<const std::uint8_t> bytes, std::string_view name);

// The same check for a file named on a command line, opened once: a file
// that cannot be opened as a regular file says why ("no such file", "is a
// folder", "not a regular file") before its name is looked at.
Status CheckNamedFile(const std::string& path);

}  // namespace velkaron
