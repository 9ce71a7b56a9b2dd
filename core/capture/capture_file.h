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

// How a capture is read: ".BSV" in any case is a bare stream, ".PDB" a
// database; a name that offers neither is read as what its content is, a
// bare stream when it starts with the picture header, else a database.
CaptureKind CaptureKindOf(std::string_view name);

// Reads a capture into its picture stream; name decides database or bare
// stream. A database whose gathering stops early still yields the bytes
// gathered before the stop.
Status ReadPictureStream(const std::string& path, std::vector<std::uint8_t>& stream);
Status ReadPictureStream(std::span<const std::uint8_t> bytes, std::string_view name,
                         std::vector<std::uint8_t>& stream);

// Reads and decodes a capture: layout_flags and screen_extent are reset to 0
// first, then set by the decoder. On failure target is unchanged.
Status LoadCapture(const std::string& path, Bitmap& target, std::uint8_t& layout_flags,
                   std::int32_t& screen_extent);
Status LoadCapture(std::span<const std::uint8_t> bytes, std::string_view name, Bitmap& target,
                   std::uint8_t& layout_flags, std::int32_t& screen_extent);

// Content checks for offered files. Any file error answers false; so does
// anything but a regular file, which is looked at without blocking.
bool IsPicturePdb(const std::string& path);
bool IsPictureBsv(const std::string& path);

// The check a dropped file goes through: a name ending in ".pdb" (any case)
// must hold a capture database, one ending in ".bsv" a capture stream.
Status CheckDroppedFile(const std::string& path);
Status CheckDroppedFile(std::span<const std::uint8_t> bytes, std::string_view name);

// The check for a file named on a command line (what a file manager passes),
// opened once: a file that cannot be opened as a regular file says why ("no
// such file", "is a folder", "not a regular file"); a name ending in ".pdb"
// or ".bsv" is then checked as a dropped one is, and any other name is taken
// when its content is a capture of either kind.
Status CheckNamedFile(const std::string& path);

}  // namespace velkaron
