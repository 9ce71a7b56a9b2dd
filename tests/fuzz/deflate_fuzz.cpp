// The picture deflater on any bytes and any row length: zlib's inflater
// gives the same bytes back. Both checksums are zlib's from any value to go
// on from, and stay so when the data is cut in two anywhere and the second
// part goes on from the first part's value.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "core/export/deflate.h"

using namespace velkaron;

namespace {

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "deflate_fuzz: %s\n", what);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes give the row length, four the CRC to go on from, two where to
  // cut the data in two; the rest is the data.
  if (size < 8) return 0;
  const std::size_t row_bytes = static_cast<std::size_t>(data[0]) << 8 | data[1];
  const std::uint32_t start = static_cast<std::uint32_t>(data[2]) << 24 |
                              static_cast<std::uint32_t>(data[3]) << 16 |
                              static_cast<std::uint32_t>(data[4]) << 8 | data[5];
  const std::span<const std::uint8_t> bytes(data + 8, size - 8);
  const std::size_t cut = (static_cast<std::size_t>(data[6]) << 8 | data[7]) % (bytes.size() + 1);

  const std::vector<std::uint8_t> deflated = DeflatePicture(bytes, row_bytes);
  std::vector<std::uint8_t> back(bytes.size() + 1);
  z_stream z{};
  Expect(inflateInit2(&z, -15) == Z_OK, "inflateInit2");
  z.next_in = const_cast<std::uint8_t*>(deflated.data());
  z.avail_in = static_cast<uInt>(deflated.size());
  z.next_out = back.data();
  z.avail_out = static_cast<uInt>(back.size());
  const int result = inflate(&z, Z_FINISH);
  const std::size_t produced = z.total_out;
  inflateEnd(&z);
  Expect(result == Z_STREAM_END, "zlib does not read the stream to its end");
  Expect(produced == bytes.size(), "zlib gives back another number of bytes");
  for (std::size_t i = 0; i < bytes.size(); ++i)
    Expect(back[i] == bytes[i], "a byte comes back changed");

  const auto zlib_crc = [](std::uint32_t from, std::span<const std::uint8_t> part) {
    return static_cast<std::uint32_t>(crc32(from, part.data(), static_cast<uInt>(part.size())));
  };
  const std::uint32_t from_zero = zlib_crc(0, bytes);
  Expect(Crc32(bytes) == from_zero, "Crc32 from 0");
  Expect(Crc32OfRows(bytes, row_bytes) == from_zero, "Crc32OfRows from 0");
  const std::uint32_t from_start = zlib_crc(start, bytes);
  Expect(Crc32(bytes, start) == from_start, "Crc32 from a start value");
  Expect(Crc32OfRows(bytes, row_bytes, start) == from_start, "Crc32OfRows from a start value");
  const auto first = bytes.first(cut), second = bytes.subspan(cut);
  Expect(Crc32OfRows(second, row_bytes, Crc32(first, start)) == from_start,
         "Crc32OfRows going on from Crc32 of the part before");
  Expect(Crc32(second, Crc32OfRows(first, row_bytes, start)) == from_start,
         "Crc32 going on from Crc32OfRows of the part before");
  Expect(Crc32OfRows(second, row_bytes, Crc32OfRows(first, row_bytes, start)) == from_start,
         "Crc32OfRows going on from itself");
  return 0;
}
