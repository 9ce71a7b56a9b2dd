// The picture deflater is read back by zlib's inflater, the one that unzip
// tools and browsers use, and its CRC-32 is held against zlib's.
#include "core/export/deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velkaron {
namespace {

using Bytes = std::vector<std::uint8_t>;

// zlib's inflate of a raw deflate stream; empty reason when it went well.
std::string Inflate(const Bytes& deflated, std::size_t expected_size, Bytes& out) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return "init";
  out.assign(expected_size + 16, 0);
  z.next_in = const_cast<Bytes::value_type*>(deflated.data());
  z.avail_in = static_cast<uInt>(deflated.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  const bool all_read = z.avail_in == 0;
  inflateEnd(&z);
  if (result != Z_STREAM_END) return "inflate: " + std::to_string(result);
  return all_read ? "" : "bytes left after the stream's end";
}

Bytes Random(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// A screen as a BMP holds it: a header, then padded rows of flat areas, a
// line of noise, and rows that repeat the one above.
Bytes ScreenLike(int width, int height) {
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  Bytes bytes = Random(54, 1);
  const Bytes noise = Random(row, 2);
  for (int y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < row; ++x) {
      std::uint8_t b = static_cast<std::uint8_t>(x % 3 == 0 ? 0xF0 : 0x20 + y / 40);
      if (y % 50 == 7) b = noise[x];
      if (x >= static_cast<std::size_t>(width) * 3) b = 0;
      bytes.push_back(b);
    }
  }
  return bytes;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Repeated(const std::string& unit, std::size_t times) {
  Bytes bytes;
  for (std::size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), unit.begin(), unit.end());
  return bytes;
}

Bytes Skewed() {
  Bytes bytes;
  std::uint32_t a = 1, b = 1;
  for (std::uint8_t k = 0; k < 22; ++k, b = a + b, a = b - a) bytes.insert(bytes.end(), a, k);
  std::shuffle(bytes.begin(), bytes.end(), std::mt19937(7));
  return bytes;
}

// Bytes seen 1, 2, 3, 5, 8, ... times (16 values, Fibonacci numbers), laid
// out so that no byte equals the one three before it: no copy applies, and
// with the block's end symbol (seen once) a plain Huffman code of these
// counts is a chain 16 bits deep, one bit more than deflate allows.
Bytes FibonacciWithoutCopies() {
  // The most frequent values first, into every other place: no two
  // neighbours alike (the largest count is under half of all).
  Bytes runs;
  std::uint32_t a = 1, b = 2;
  for (std::uint8_t k = 0; k < 16; ++k, b = a + b, a = b - a) runs.insert(runs.begin(), a, k);
  Bytes alternating(runs.size());
  for (std::size_t i = 0, place = 0; i < runs.size(); ++i, place += 2) {
    if (place >= runs.size()) place = 1;
    alternating[place] = runs[i];
  }
  // Neighbours there become bytes three apart here.
  Bytes bytes(runs.size());
  std::size_t next = 0;
  for (std::size_t start = 0; start < 3; ++start) {
    for (std::size_t i = start; i < bytes.size(); i += 3) bytes[i] = alternating[next++];
  }
  return bytes;
}

TEST(DeflatePicture, EveryInputComesBackThroughZlibWithZlibsCrc) {
  struct Case {
    const char* name;
    Bytes data;
    std::size_t row_bytes;
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"one byte", {0xFF}, 4},
      {"shorter than a match", {1, 2, 1}, 3},
      {"noise, every byte value", Random(5000, 3), 964},
      {"one value", Bytes(100000, 0xFF), 964},
      // Runs that end just before, at and after the longest match.
      {"pixels, 3 + 257", Repeated("xyz", 86) + Bytes{'x', 'y'}, 0},
      {"pixels, 3 + 258", Repeated("xyz", 87), 0},
      {"pixels, 3 + 259", Repeated("xyz", 87) + Bytes{'x'}, 0},
      {"rows of a 320-wide screen", ScreenLike(320, 480), 960},
      {"rows of an odd width, padded", ScreenLike(161, 97), 484},
      {"rows too far apart to copy", ScreenLike(12000, 4), 36000},
      {"row length below a match", Random(100, 4), 2},
      // Rows that repeat, differ, repeat again, and a part row at the end.
      {"repeats broken and a part row",
       Repeated("abcdef", 9) + Random(6, 6) + Repeated("abcdef", 5) + Bytes{'a', 'b'}, 6},
      {"rows of one byte", Bytes(40, 7) + Bytes{8} + Bytes(40, 7), 1},
      // Byte k seen fib(k) times: a plain Huffman code would need 20 bits.
      {"counts that need codes cut to 15 bits", Skewed(), 0},
      {"Fibonacci counts, nothing to copy", FibonacciWithoutCopies(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes deflated = DeflatePicture(c.data, c.row_bytes);
    Bytes back;
    ASSERT_EQ(Inflate(deflated, c.data.size(), back), "");
    EXPECT_EQ(back, c.data);
    const std::uint32_t zlib_crc = crc32(0, c.data.data(), static_cast<uInt>(c.data.size()));
    EXPECT_EQ(Crc32(c.data), zlib_crc);
    EXPECT_EQ(Crc32OfRows(c.data, c.row_bytes), zlib_crc);
  }
}

TEST(DeflatePicture, FibonacciCountsGetTheirOwnCodesCutTo15Bits) {
  // Read back above; here the block must be one in codes of its own (the
  // first three bits: last block, dynamic codes), so the cut is what made
  // them.
  const Bytes deflated = DeflatePicture(FibonacciWithoutCopies(), 0);
  ASSERT_FALSE(deflated.empty());
  EXPECT_EQ(deflated[0] & 0b111, 0b101);
}

TEST(DeflatePicture, AScreenShrinksAsZlibWouldShrinkIt) {
  const Bytes screen = ScreenLike(320, 480);
  const Bytes deflated = DeflatePicture(screen, 960);
  uLongf zlib_size = compressBound(static_cast<uLong>(screen.size()));
  Bytes zlib(zlib_size);
  ASSERT_EQ(compress2(zlib.data(), &zlib_size, screen.data(), static_cast<uLong>(screen.size()), 6),
            Z_OK);
  // Noise rows aside, the picture costs next to nothing.
  EXPECT_LT(deflated.size(), 2 * zlib_size + 1024) << zlib_size;
}

TEST(Crc32, GoesOnFromAnEarlierValue) {
  const Bytes data = Random(1001, 5);
  const std::span<const std::uint8_t> all(data);
  EXPECT_EQ(Crc32(all.subspan(300), Crc32(all.first(300))), Crc32(all));
  const Bytes screen = ScreenLike(320, 48);
  const std::span<const std::uint8_t> rows(screen);
  EXPECT_EQ(Crc32OfRows(rows.subspan(54), 960, Crc32(rows.first(54))), Crc32(screen));
  EXPECT_EQ(Crc32(Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xCBF43926u);
}

}  // namespace
}  // namespace velkaron
