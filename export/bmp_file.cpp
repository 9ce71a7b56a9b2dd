/*
 * Writes a Bitmap as a BMP file: BmpHeaders builds the file and info headers from the bitmap's
 * figures, and WriteFileComplete writes them and the bottom-up pixel block to a fresh temporary
 * file beside the target. The temporary is renamed over the target only after every write, the
 * flush and the close have succeeded, and it is removed on any failure, so the target name is only
 * ever given a complete file.
 */
#include "export/bmp_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/paths.h"

namespace velkaron {

namespace {

void PutLe16(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

// Low byte first: 0x12345678 is stored as 78 56 34 12.
void PutLe32(std::uint8_t* p, std::uint32_t value) {
  PutLe16(p, value);
  PutLe16(p + 2, value >> 16);
}

// A fresh name beside path for the file being written.
std::string TemporaryNameFor(const std::string& path) {
  // The clock tick and a process-wide counter together make names differ between calls; the
  // modulus only keeps the number short.
  static std::atomic<unsigned> counter{0};
  const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
  return path + ".~" + std::to_string(static_cast<unsigned long long>(tick) % 1000000007ULL) + "-" +
         std::to_string(counter++) + ".tmp";
}

}  // namespace

// Fields at their BMP offsets: 2 file size, 10 offset of the pixels, 14 info header size 40, 18
// width, 22 height (positive, which a BMP reads as bottom-up rows), 26 one plane, 28 24 bits per
// pixel, 34 pixel block size; every other byte stays zero.
std::vector<std::uint8_t> BmpHeaders(const Bitmap& picture) {
  const auto image_size = static_cast<std::uint32_t>(picture.BottomUpRows().size());
  std::vector<std::uint8_t> h(kBmpHeadersSize, 0);
  h[0] = 'B';
  h[1] = 'M';
  PutLe32(&h[2], static_cast<std::uint32_t>(kBmpHeadersSize) + image_size);
  PutLe32(&h[10], static_cast<std::uint32_t>(kBmpHeadersSize));
  PutLe32(&h[14], 40);
  PutLe32(&h[18], static_cast<std::uint32_t>(picture.Width()));
  PutLe32(&h[22], static_cast<std::uint32_t>(picture.Height()));
  PutLe16(&h[26], 1);
  PutLe16(&h[28], 24);
  PutLe32(&h[34], image_size);
  return h;
}

Status WriteFileComplete(const std::string& path, const std::uint8_t* head, std::size_t head_size,
                         const std::uint8_t* body, std::size_t body_size) {
  std::string temporary;
  std::FILE* file = nullptr;
  // "x" makes the open fail when the name already exists, so an existing file is never
  // overwritten; up to 16 fresh names are tried.
  for (int attempt = 0; attempt < 16 && !file; ++attempt) {
    temporary = TemporaryNameFor(path);
    file = OpenFile(temporary, "wbx");
  }
  if (!file) return Status::Fail("cannot create the file");
  // An empty body is not passed to fwrite, so an empty pixel block needs no valid pointer.
  bool written = std::fwrite(head, 1, head_size, file) == head_size &&
                 (body_size == 0 || std::fwrite(body, 1, body_size, file) == body_size);
  // The flush and the close are called before the earlier result is tested, so the file is closed
  // even after a failed write.
  written = std::fflush(file) == 0 && written;
  written = std::fclose(file) == 0 && written;
  std::error_code ec;
  if (!written) {
    std::filesystem::remove(PathFromUtf8(temporary), ec);
    return Status::Fail("cannot write the file");
  }
  // Replaces any existing target; on failure the complete temporary is removed and the target is
  // left as it was.
  std::filesystem::rename(PathFromUtf8(temporary), PathFromUtf8(path), ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(PathFromUtf8(temporary), ignored);
    return Status::Fail("cannot replace the file");
  }
  return Status::Ok();
}

Status WriteBmpFile(const Bitmap& picture, const std::string& path) {
  const std::vector<std::uint8_t> headers = BmpHeaders(picture);
  const auto rows = picture.BottomUpRows();
  return WriteFileComplete(path, headers.data(), headers.size(), rows.data(), rows.size());
}

}  // namespace velkaron
