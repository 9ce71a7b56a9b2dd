/*
 * Reads a capture into its picture stream and decodes it. A .bsv name means the whole file is the
 * stream; any other name is read as a Palm database whose header is byte-swapped, whose record
 * list gives each record's offset, and whose records' DBLK payloads are joined into the stream.
 * When the records stop early, the part gathered is still decoded, and a decoding failure then
 * carries the record failure in its reason. IsPicturePdb, IsPictureBsv and CheckDroppedFile only
 * test signature bytes without decoding.
 */
#include "picture/capture_file.h"

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "picture/picture_stream.h"
#include "platform/paths.h"

namespace velkaron {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Big-endian: bytes 12 34 56 78 give 0x12345678.
std::uint32_t ReadBe32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// Reads exactly count bytes at position; false on a short read or error.
bool ReadAt(std::FILE* file, std::uint64_t position, void* into, std::size_t count) {
  return SeekTo(file, position) && std::fread(into, 1, count, file) == count;
}

std::string RecordName(std::size_t index) {
  return "record " + std::to_string(index + 1);
}

// One record's data block header: the "DBLK" magic and the payload length.
Status ReadDataBlockHeader(std::FILE* file, std::uint32_t record_offset, std::size_t index,
                           std::uint32_t& block_length) {
  // The length follows the four magic bytes as a big-endian word; a block that cannot be read
  // whole also counts as missing.
  std::uint8_t block[kDataBlockHeaderSize];
  if (!ReadAt(file, record_offset, block, sizeof block) || std::memcmp(block, "DBLK", 4) != 0) {
    return Status::Fail(RecordName(index) + " has no DBLK block");
  }
  block_length = ReadBe32(block + 4);
  return Status::Ok();
}

// The record list as far as the file holds whole entries.
std::vector<std::uint8_t> ReadRecordList(std::FILE* file, std::uint16_t record_count) {
  // A short read keeps only whole entries: bytes for two and a half entries keep two. A failed
  // seek leaves the list empty, so the first record is reported missing.
  std::vector<std::uint8_t> list(std::size_t{record_count} * kPdbRecordEntrySize);
  std::size_t got = 0;
  if (SeekTo(file, kPdbRecordListOffset)) got = std::fread(list.data(), 1, list.size(), file);
  list.resize(got - got % kPdbRecordEntrySize);
  return list;
}

// The stream of a database: the payloads of its records, joined.
Status ReadDatabaseStream(std::FILE* file, std::uint64_t file_size,
                          std::vector<std::uint8_t>& stream, Status& gathering) {
  std::uint8_t header[kPdbHeaderReadSize];
  if (!ReadAt(file, 0, header, sizeof header)) {
    return Status::Fail("database shorter than its header");
  }
  // Swapped in place so PdbRecordCount can read the count low byte first.
  SwapPdbHeader(header);
  const std::uint16_t record_count = PdbRecordCount(header);
  const std::vector<std::uint8_t> record_list = ReadRecordList(file, record_count);

  // Each record costs at least 16 bytes beyond the header, so what is left bounds the payloads: a
  // file of 1000 bytes with 2 records leaves 1000 minus the header read size minus 32. Zero or
  // less fails before anything is allocated.
  const std::int64_t capacity = static_cast<std::int64_t>(file_size) -
                                static_cast<std::int64_t>(kPdbHeaderReadSize) -
                                16 * std::int64_t{record_count};
  if (capacity <= 0) return Status::Fail("database too small for its records");
  stream.resize(static_cast<std::size_t>(capacity));
  std::size_t gathered = 0;
  // A records failure is returned through gathering, not as the result, so the bytes gathered
  // before it are still decoded.
  gathering = ReadRecordBlocks(file, stream, record_count, record_list, gathered);
  stream.resize(gathered);
  return Status::Ok();
}

Status ReadBareStream(std::FILE* file, std::uint64_t file_size, std::vector<std::uint8_t>& stream) {
  // The size comes from FileSizeOf; a short read shrinks the stream to the bytes actually read.
  if (file_size == 0) return Status::Fail("empty file");
  stream.resize(static_cast<std::size_t>(file_size));
  stream.resize(std::fread(stream.data(), 1, stream.size(), file));
  return Status::Ok();
}

// Reads the stream; gathering tells why a database's records stopped early.
Status ReadStream(const std::string& path, std::vector<std::uint8_t>& stream, Status& gathering) {
  // Outputs are reset first, so every failure leaves an empty stream and an ok gathering.
  gathering = Status::Ok();
  stream.clear();
  File file(OpenFile(path, "rb"));
  if (!file) return Status::Fail("cannot open the file");
  std::uint64_t file_size = 0;
  if (!FileSizeOf(file.get(), file_size)) return Status::Fail("cannot read the file");
  try {
    if (CaptureKindOf(path) == CaptureKind::kBareStream) {
      return ReadBareStream(file.get(), file_size, stream);
    }
    return ReadDatabaseStream(file.get(), file_size, stream, gathering);
  } catch (const std::bad_alloc&) {
    stream.clear();
    return Status::Fail("out of memory for the stream");
  } catch (const std::length_error&) {
    stream.clear();
    return Status::Fail("out of memory for the stream");
  }
}

// Reads count bytes at offset of path and compares them with magic.
bool HasBytesAt(std::FILE* file, std::uint64_t offset, const char* magic, std::size_t count) {
  // count must be at most 4, the size of bytes.
  std::uint8_t bytes[4];
  return ReadAt(file, offset, bytes, count) && std::memcmp(bytes, magic, count) == 0;
}

}  // namespace

CaptureKind CaptureKindOf(const std::string& path) {
  // Compared without case on the extension alone; every name not ending in .bsv is taken as a
  // database.
  return SameText(ExtractFileExt(path), ".BSV") ? CaptureKind::kBareStream
                                                : CaptureKind::kPalmDatabase;
}

void SwapPdbHeader(std::uint8_t* header) {
  // Unconditional: two-byte fields at 32, 34, 76 and 78 and four-byte fields at 36 to 72 are
  // reversed whatever the host order; header must hold at least 80 bytes.
  for (int offset : {32, 34, 76, 78}) std::swap(header[offset], header[offset + 1]);
  for (int offset : {36, 40, 44, 48, 52, 56, 68, 72}) {
    std::swap(header[offset], header[offset + 3]);
    std::swap(header[offset + 1], header[offset + 2]);
  }
}

std::uint16_t PdbRecordCount(const std::uint8_t* converted_header) {
  // After the swap the low byte sits at 76, which is the file's big-endian count.
  return static_cast<std::uint16_t>(converted_header[76] | (converted_header[77] << 8));
}

Status ReadRecordBlocks(std::FILE* file, std::span<std::uint8_t> buffer, std::uint16_t RecordCount,
                        std::span<const std::uint8_t> record_list, std::size_t& gathered) {
  gathered = 0;
  // The DBLK header read leaves the file at the payload, so each payload is read straight after
  // its header.
  for (std::size_t i = 0; i < RecordCount; ++i) {
    if ((i + 1) * kPdbRecordEntrySize > record_list.size()) {
      return Status::Fail(RecordName(i) + " is missing from the record list");
    }
    const std::uint32_t offset = ReadBe32(record_list.data() + i * kPdbRecordEntrySize);
    std::uint32_t length = 0;
    if (Status s = ReadDataBlockHeader(file, offset, i, length); !s) return s;
    // Summed in 64 bits so a huge length cannot wrap past the check.
    if (std::uint64_t{gathered} + length > buffer.size()) {
      return Status::Fail(RecordName(i) + " does not fit the stream");
    }
    const std::size_t got = std::fread(buffer.data() + gathered, 1, length, file);
    // Bytes of a cut-short record still count, so the caller keeps them.
    gathered += got;
    if (got < length) return Status::Fail(RecordName(i) + " is cut short");
  }
  return Status::Ok();
}

Status ReadPictureStream(const std::string& path, std::vector<std::uint8_t>& stream) {
  // The records' failure is dropped; only reading failures count.
  Status gathering = Status::Ok();
  return ReadStream(path, stream, gathering);
}

Status LoadCapture(const std::string& path, Bitmap& target, std::uint8_t& LayoutFlags,
                   std::int32_t& ScreenExtent) {
  // The outputs are zeroed first, so a failed read leaves them at zero.
  ScreenExtent = 0;
  LayoutFlags = 0;
  std::vector<std::uint8_t> stream;
  Status gathering = Status::Ok();
  if (Status s = ReadStream(path, stream, gathering); !s) return s;
  Status decoded = DecodePicture(stream, target, LayoutFlags, ScreenExtent);
  // A decode that succeeded on a partial stream returns ok with no word of the stopped records.
  if (!decoded && !gathering) {
    return Status::Fail(decoded.reason() + " (" + gathering.reason() + ")");
  }
  return decoded;
}

bool IsPicturePdb(const std::string& path) {
  File file(OpenFile(path, "rb"));
  // Four signature bytes at offset 64, then the first record's offset from two bytes at 80, read
  // big-endian.
  if (!file || !HasBytesAt(file.get(), 64, "wtQZ", 4)) return false;
  std::uint8_t low[2];
  if (!ReadAt(file.get(), 80, low, 2)) return false;
  // Only the low 16 bits of the first record's offset are looked at.
  const std::uint64_t first_record = (std::uint32_t{low[0]} << 8) | low[1];
  // The picture magic is expected right after that record's data block header.
  return HasBytesAt(file.get(), first_record + kDataBlockHeaderSize, "BD", 2);
}

bool IsPictureBsv(const std::string& path) {
  File file(OpenFile(path, "rb"));
  return file && HasBytesAt(file.get(), 0, "BD", 2);
}

Status CheckDroppedFile(const std::string& path) {
  // Masks are tried for .pdb first, then .bsv; any other name fails before the file is opened.
  if (MatchesMask(path, "*.pdb")) {
    return IsPicturePdb(path) ? Status::Ok() : Status::Fail("not a capture database");
  }
  if (MatchesMask(path, "*.bsv")) {
    return IsPictureBsv(path) ? Status::Ok() : Status::Fail("not a capture stream");
  }
  return Status::Fail("not a .pdb or .bsv file");
}

}  // namespace velkaron
