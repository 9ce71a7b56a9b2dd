// The picture deflater on any bytes and any row length: zlib's inflater
// gives the same bytes back, and both checksums are zlib's.
#include <zlib.h>

#include <cstdint>
#include <span>
#include <vector>

#include "core/export/deflate.h"

using namespace velkaron;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes give the row length, the rest is the data.
  const std::size_t row_bytes = static_cast<std::size_t>(data[0]) << 8 | data[1];
  const std::span<const std::uint8_t> bytes(data + 2, size - 2);
  const std::vector<std::uint8_t> deflated = DeflatePicture(bytes, row_bytes);

  std::vector<std::uint8_t> back(bytes.size() + 1);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) __builtin_trap();
  z.next_in = const_cast<std::uint8_t*>(deflated.data());
  z.avail_in = static_cast<uInt>(deflated.size());
  z.next_out = back.data();
  z.avail_out = static_cast<uInt>(back.size());
  const int result = inflate(&z, Z_FINISH);
  const std::size_t produced = z.total_out;
  inflateEnd(&z);
  if (result != Z_STREAM_END || produced != bytes.size()) __builtin_trap();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (back[i] != bytes[i]) __builtin_trap();
  }
  const uLong crc = crc32(0, bytes.data(), static_cast<uInt>(bytes.size()));
  if (Crc32(bytes) != crc || Crc32OfRows(bytes, row_bytes) != crc) __builtin_trap();
  return 0;
}
