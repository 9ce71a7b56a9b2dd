/*
 * Builds the 54-byte header of an uncompressed 24-bit BMP from a Bitmap. It then either joins the
 * header to the bitmap's bottom-up rows in memory or passes header and rows as separate pieces to
 * WriteFileComplete.
 */
#include "core/export/bmp_file.h"

#include "core/system/complete_write.h"

namespace velkaron {

namespace {

void PutLe16(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

// Low half first, so 0x12345678 is stored as 78 56 34 12.
void PutLe32(std::uint8_t* p, std::uint32_t value) {
  PutLe16(p, value);
  PutLe16(p + 2, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> BmpHeaders(const Bitmap& picture) {
  const auto image_size = static_cast<std::uint32_t>(picture.BottomUpRows().size());
  std::vector<std::uint8_t> h(kBmpHeadersSize, 0);
  h[0] = 'B';
  h[1] = 'M';
  // The file size is 54 plus the pixel block. The pixel offset is 54 because no palette follows.
  PutLe32(&h[2], static_cast<std::uint32_t>(kBmpHeadersSize) + image_size);
  PutLe32(&h[10], static_cast<std::uint32_t>(kBmpHeadersSize));
  // Info header size 40, one plane, 24 bits per pixel. The compression field stays 0 from the
  // zeroed vector, and the positive height marks bottom-up rows.
  PutLe32(&h[14], 40);
  PutLe32(&h[18], static_cast<std::uint32_t>(picture.Width()));
  PutLe32(&h[22], static_cast<std::uint32_t>(picture.Height()));
  PutLe16(&h[26], 1);
  PutLe16(&h[28], 24);
  PutLe32(&h[34], image_size);
  return h;
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& picture) {
  std::vector<std::uint8_t> file = BmpHeaders(picture);
  const std::span<const std::uint8_t> rows = picture.BottomUpRows();
  file.insert(file.end(), rows.begin(), rows.end());
  return file;
}

Status WriteBmpFile(const Bitmap& picture, const std::string& path,
                    const CompleteWriteOptions& write, std::string* placed) {
  const std::vector<std::uint8_t> headers = BmpHeaders(picture);
  return WriteFileComplete(path, {headers, picture.BottomUpRows()}, write, placed);
}

}  // namespace velkaron
