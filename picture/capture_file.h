#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/status.h"

namespace velkaron {

// Capture files come as a Palm database (records that each start with a
// "DBLK" data block carrying part of the picture stream) or as the bare
// picture stream (".BSV").

inline constexpr std::size_t kPdbHeaderReadSize = 80;  // 78-byte header + 2 bytes
inline constexpr std::size_t kPdbRecordListOffset = 78;
inline constexpr std::size_t kPdbRecordEntrySize = 8;
inline constexpr std::size_t kDataBlockHeaderSize = 8;

enum class CaptureKind { kPalmDatabase, kBareStream };

// ".BSV" in any case is a bare stream; every other name, one without an
// extension included, is read as a database.
CaptureKind CaptureKindOf(const std::string& path);

// Converts the numeric fields of the first 80 bytes of a database in place.
void SwapPdbHeader(std::uint8_t* header);

// The record count of a converted database header.
std::uint16_t PdbRecordCount(const std::uint8_t* converted_header);

// Gathers the first data block's payload of each record into buffer, in
// record-list order. record_list holds the entries the file had in full;
// an entry beyond it is missing and stops the gathering. Returns ok when
// every record was gathered, else the reason it stopped; gathered counts
// the bytes gathered either way.
Status ReadRecordBlocks(std::FILE* file, std::span<std::uint8_t> buffer, std::uint16_t RecordCount,
                        std::span<const std::uint8_t> record_list, std::size_t& gathered);

// Reads a capture file into its picture stream. A database whose gathering
// stops early still yields the bytes gathered before the stop.
Status ReadPictureStream(const std::string& path, std::vector<std::uint8_t>& stream);

// Reads and decodes a capture file: LayoutFlags and ScreenExtent are reset
// to 0 first, then set by the decoder. On failure target is unchanged.
Status LoadCapture(const std::string& path, Bitmap& target, std::uint8_t& LayoutFlags,
                   std::int32_t& ScreenExtent);

// Content checks for offered files. Any file error answers false.
bool IsPicturePdb(const std::string& path);
bool IsPictureBsv(const std::string& path);

// The check a dropped file goes through: a name ending in ".pdb" (any case)
// must hold a capture database, one ending in ".bsv" a capture stream.
Status CheckDroppedFile(const std::string& path);

}  // namespace velkaron
