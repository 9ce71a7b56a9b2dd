#include "core/capture/capture_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "core/capture/picture_stream.h"
#include "core/system/paths.h"

namespace velkaron {

namespace {

// The bytes of one capture file, read at any position.
class CaptureBytes {
 public:
  virtual ~CaptureBytes() = default;
  virtual std::uint64_t Size() const = 0;
  // Reads up to count bytes at position; returns how many were read.
  virtual std::size_t ReadAt(std::uint64_t position, std::uint8_t* into,
                             std::size_t count) const = 0;
};

// Capture bytes held in memory; the span must outlive the object.
class MemoryCaptureBytes : public CaptureBytes {
 public:
  explicit MemoryCaptureBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t position, std::uint8_t* into, std::size_t count) const override {
    if (count == 0 || position >= bytes_.size()) return 0;
    const std::size_t got =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - position));
    std::memcpy(into, bytes_.data() + position, got);
    return got;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Capture bytes read from an open regular file.
class FileCaptureBytes : public CaptureBytes {
 public:
  FileCaptureBytes(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t position, std::uint8_t* into, std::size_t count) const override {
    if (count == 0 || !SeekTo(file_.get(), position)) return 0;
    return std::fread(into, 1, count, file_.get());
  }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::uint64_t size_;
};

// Opens path for reading if it is a regular file; a folder, a pipe or a
// device is no capture and is never waited on.
std::unique_ptr<FileCaptureBytes> OpenCaptureFile(const std::string& path, Status& status) {
  std::uint64_t size = 0;
  std::FILE* file = OpenRegularFile(path, size, status);
  if (!file) return nullptr;
  return std::make_unique<FileCaptureBytes>(file, size);
}

std::uint32_t ReadBe32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// Reads exactly count bytes at position; false on a short read.
bool ReadExactly(const CaptureBytes& file, std::uint64_t position, void* into, std::size_t count) {
  return file.ReadAt(position, static_cast<std::uint8_t*>(into), count) == count;
}

// Values naming record index (0-based) as the reason counts it.
FailureValues Record(std::size_t index) {
  return {.record = static_cast<std::int32_t>(index + 1)};
}

// One record's data block header: the "DBLK" magic and the payload length.
Status ReadDataBlockHeader(const CaptureBytes& file, std::uint32_t record_offset, std::size_t index,
                           std::uint32_t& block_length) {
  std::uint8_t block[kDataBlockHeaderSize];
  if (!ReadExactly(file, record_offset, block, sizeof block) ||
      std::memcmp(block, "DBLK", 4) != 0) {
    return Status::Fail(Problem::kNoDataBlock, Record(index));
  }
  block_length = ReadBe32(block + 4);
  return Status::Ok();
}

// The record list as far as the file holds whole entries.
std::vector<std::uint8_t> ReadRecordList(const CaptureBytes& file, std::uint16_t record_count) {
  std::vector<std::uint8_t> list(std::size_t{record_count} * kPdbRecordEntrySize);
  const std::size_t got = file.ReadAt(kPdbRecordListOffset, list.data(), list.size());
  list.resize(got - got % kPdbRecordEntrySize);
  return list;
}

// The kind a file name offers by its extension, compared byte by byte with
// only ASCII letters folded: ".pdb" a database, ".bsv" a bare stream; any
// other name offers none.
std::optional<CaptureKind> OfferedKindOf(std::string_view name) {
  const std::string extension = FileExtension(name);
  if (SameText(extension, ".PDB")) return CaptureKind::kPalmDatabase;
  if (SameText(extension, ".BSV")) return CaptureKind::kBareStream;
  return std::nullopt;
}

// Converts the numeric fields of the first 80 bytes of a database in place.
void SwapPdbHeader(std::uint8_t* header) {
  for (int offset : {32, 34, 76, 78}) std::swap(header[offset], header[offset + 1]);
  for (int offset : {36, 40, 44, 48, 52, 56, 68, 72}) {
    std::swap(header[offset], header[offset + 3]);
    std::swap(header[offset + 1], header[offset + 2]);
  }
}

// The record count of a converted database header.
std::uint16_t PdbRecordCount(const std::uint8_t* converted_header) {
  return static_cast<std::uint16_t>(converted_header[76] | (converted_header[77] << 8));
}

// Gathers the first data block's payload of each record into buffer, in
// record-list order. record_list holds the entries the file had in full;
// an entry beyond it is missing and stops the gathering. Returns ok when
// every record was gathered, else the reason it stopped; gathered counts
// the bytes gathered either way.
Status ReadRecordBlocks(const CaptureBytes& file, std::span<std::uint8_t> buffer,
                        std::uint16_t RecordCount, std::span<const std::uint8_t> record_list,
                        std::size_t& gathered) {
  gathered = 0;
  for (std::size_t i = 0; i < RecordCount; ++i) {
    if ((i + 1) * kPdbRecordEntrySize > record_list.size()) {
      return Status::Fail(Problem::kRecordMissing, Record(i));
    }
    const std::uint32_t offset = ReadBe32(record_list.data() + i * kPdbRecordEntrySize);
    std::uint32_t length = 0;
    if (Status s = ReadDataBlockHeader(file, offset, i, length); !s) return s;
    if (std::uint64_t{gathered} + length > buffer.size()) {
      return Status::Fail(Problem::kRecordTooLarge, Record(i));
    }
    const std::size_t got =
        file.ReadAt(std::uint64_t{offset} + kDataBlockHeaderSize, buffer.data() + gathered, length);
    gathered += got;
    if (got < length) return Status::Fail(Problem::kRecordCutShort, Record(i));
  }
  return Status::Ok();
}

// The stream of a database: the payloads of its records, joined.
Status ReadDatabaseStream(const CaptureBytes& file, std::vector<std::uint8_t>& stream,
                          Status& gathering) {
  std::uint8_t header[kPdbHeaderReadSize];
  if (!ReadExactly(file, 0, header, sizeof header)) {
    return Status::Fail(Problem::kDatabaseShort);
  }
  SwapPdbHeader(header);
  const std::uint16_t record_count = PdbRecordCount(header);
  const std::vector<std::uint8_t> record_list = ReadRecordList(file, record_count);

  const std::int64_t capacity = static_cast<std::int64_t>(file.Size()) -
                                static_cast<std::int64_t>(kPdbHeaderReadSize) -
                                16 * std::int64_t{record_count};
  if (capacity <= 0) return Status::Fail(Problem::kDatabaseTooSmall);
  // No picture needs more; records beyond it do not fit the stream.
  stream.resize(static_cast<std::size_t>(std::min<std::uint64_t>(capacity, kMaxStreamBytes)));
  std::size_t gathered = 0;
  gathering = ReadRecordBlocks(file, stream, record_count, record_list, gathered);
  stream.resize(gathered);
  return Status::Ok();
}

Status ReadBareStream(const CaptureBytes& file, std::vector<std::uint8_t>& stream) {
  if (file.Size() == 0) return Status::Fail(Problem::kEmptyFile);
  if (file.Size() > kMaxStreamBytes) {
    return Status::Fail(Problem::kFileTooLarge,
                        {.first = static_cast<std::int64_t>(file.Size()),
                         .limit = static_cast<std::int64_t>(kMaxStreamBytes)});
  }
  stream.resize(static_cast<std::size_t>(file.Size()));
  stream.resize(file.ReadAt(0, stream.data(), stream.size()));
  return Status::Ok();
}

CaptureKind KindByContent(const CaptureBytes& file);

// Reads the stream; gathering tells why a database's records stopped early.
Status ReadStream(const CaptureBytes& file, std::string_view name,
                  std::vector<std::uint8_t>& stream, Status& gathering) {
  gathering = Status::Ok();
  stream.clear();
  try {
    const CaptureKind kind = OfferedKindOf(name).value_or(KindByContent(file));
    if (kind == CaptureKind::kBareStream) return ReadBareStream(file, stream);
    return ReadDatabaseStream(file, stream, gathering);
  } catch (const std::bad_alloc&) {
    stream.clear();
    return Status::Fail(Problem::kOutOfMemory, {.name = "stream"});
  } catch (const std::length_error&) {
    stream.clear();
    return Status::Fail(Problem::kOutOfMemory, {.name = "stream"});
  }
}

Status DecodeStream(std::vector<std::uint8_t>& stream, const Status& read, const Status& gathering,
                    Bitmap& target, std::uint8_t& layout_flags, std::int32_t& screen_extent) {
  if (!read) return read;
  Status decoded = DecodePicture(stream, target, layout_flags, screen_extent);
  if (!decoded && !gathering) {
    return decoded.CausedBy(gathering);
  }
  return decoded;
}

bool HasBytesAt(const CaptureBytes& file, std::uint64_t offset, const char* magic,
                std::size_t count) {
  std::uint8_t bytes[4];
  return ReadExactly(file, offset, bytes, count) && std::memcmp(bytes, magic, count) == 0;
}

bool HoldsPictureDatabase(const CaptureBytes& file) {
  if (!HasBytesAt(file, 64, "wtQZ", 4)) return false;
  std::uint8_t low[2];
  if (!ReadExactly(file, 80, low, 2)) return false;
  // Only the low 16 bits of the first record's offset are looked at.
  const std::uint64_t first_record = (std::uint32_t{low[0]} << 8) | low[1];
  return HasBytesAt(file, first_record + kDataBlockHeaderSize, "BD", 2);
}

bool HoldsPictureStream(const CaptureBytes& file) {
  return HasBytesAt(file, 0, "BD", 2);
}

// What a file is by its content alone: a bare stream starts with the
// picture header; anything else is read as a database.
CaptureKind KindByContent(const CaptureBytes& file) {
  return HoldsPictureStream(file) ? CaptureKind::kBareStream : CaptureKind::kPalmDatabase;
}

template <typename Source>
Status CheckOffered(std::string_view name, const Source& open) {
  const std::optional<CaptureKind> kind = OfferedKindOf(name);
  if (!kind) return Status::Fail(Problem::kNotCaptureName);
  const auto file = open();
  // An empty file is told as such, whatever its name offers.
  if (file && file->Size() == 0) return Status::Fail(Problem::kEmptyFile);
  if (*kind == CaptureKind::kPalmDatabase) {
    return file && HoldsPictureDatabase(*file) ? Status::Ok()
                                               : Status::Fail(Problem::kNotCaptureDatabase);
  }
  return file && HoldsPictureStream(*file) ? Status::Ok()
                                           : Status::Fail(Problem::kNotCaptureStream);
}

}  // namespace

CaptureKind CaptureKindOf(std::string_view name) {
  if (const std::optional<CaptureKind> offered = OfferedKindOf(name)) return *offered;
  Status ignored = Status::Ok();
  const auto file = OpenCaptureFile(std::string(name), ignored);
  return file ? KindByContent(*file) : CaptureKind::kPalmDatabase;
}

Status ReadPictureStream(const std::string& path, std::vector<std::uint8_t>& stream) {
  Status status = Status::Ok();
  const auto file = OpenCaptureFile(path, status);
  if (!file) return status;
  Status gathering = Status::Ok();
  return ReadStream(*file, path, stream, gathering);
}

Status ReadPictureStream(std::span<const std::uint8_t> bytes, std::string_view name,
                         std::vector<std::uint8_t>& stream) {
  Status gathering = Status::Ok();
  return ReadStream(MemoryCaptureBytes(bytes), name, stream, gathering);
}

Status LoadCapture(const std::string& path, Bitmap& target, std::uint8_t& layout_flags,
                   std::int32_t& screen_extent) {
  screen_extent = 0;
  layout_flags = 0;
  Status status = Status::Ok();
  const auto file = OpenCaptureFile(path, status);
  if (!file) return status;
  std::vector<std::uint8_t> stream;
  Status gathering = Status::Ok();
  const Status read = ReadStream(*file, path, stream, gathering);
  return DecodeStream(stream, read, gathering, target, layout_flags, screen_extent);
}

Status LoadCapture(std::span<const std::uint8_t> bytes, std::string_view name, Bitmap& target,
                   std::uint8_t& layout_flags, std::int32_t& screen_extent) {
  screen_extent = 0;
  layout_flags = 0;
  std::vector<std::uint8_t> stream;
  Status gathering = Status::Ok();
  const Status read = ReadStream(MemoryCaptureBytes(bytes), name, stream, gathering);
  return DecodeStream(stream, read, gathering, target, layout_flags, screen_extent);
}

bool IsPicturePdb(const std::string& path) {
  Status ignored = Status::Ok();
  const auto file = OpenCaptureFile(path, ignored);
  return file && HoldsPictureDatabase(*file);
}

bool IsPictureBsv(const std::string& path) {
  Status ignored = Status::Ok();
  const auto file = OpenCaptureFile(path, ignored);
  return file && HoldsPictureStream(*file);
}

Status CheckDroppedFile(const std::string& path) {
  return CheckOffered(path, [&] {
    Status ignored = Status::Ok();
    return OpenCaptureFile(path, ignored);
  });
}

Status CheckNamedFile(const std::string& path) {
  Status opened = Status::Ok();
  auto file = OpenCaptureFile(path, opened);
  if (!file) return opened;
  if (file->Size() == 0) return Status::Fail(Problem::kEmptyFile);
  if (!OfferedKindOf(path)) {
    return HoldsPictureDatabase(*file) || HoldsPictureStream(*file)
               ? Status::Ok()
               : Status::Fail(Problem::kNotCaptureContent);
  }
  return CheckOffered(path, [&] { return std::move(file); });
}

Status CheckDroppedFile(std::span<const std::uint8_t> bytes, std::string_view name) {
  return CheckOffered(name, [&] { return std::make_unique<MemoryCaptureBytes>(bytes); });
}

}  // namespace velkaron
