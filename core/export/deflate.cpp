#include "core/export/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
// Sixteen bytes compared a step (WebAssembly SIMD through Emscripten's
// header, too).
#include <emmintrin.h>
#endif

namespace velkaron {
namespace {

constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kMaxDistance = 32768;
constexpr std::size_t kPixelBytes = 3;

// A code as it goes into the stream: its bits, first bit lowest, and how
// many there are.
struct Code {
  std::uint32_t bits = 0;
  std::uint32_t count = 0;
};

constexpr std::uint32_t Reversed(std::uint32_t code, std::uint32_t count) {
  std::uint32_t reversed = 0;
  for (std::uint32_t i = 0; i < count; ++i) reversed |= ((code >> i) & 1u) << (count - 1 - i);
  return reversed;
}

// The fixed literal/length code of a symbol (RFC 1951, 3.2.6). Huffman
// codes go in from their highest bit, so they are stored reversed.
constexpr Code FixedCode(std::uint32_t symbol) {
  if (symbol < 144) return {Reversed(0x30 + symbol, 8), 8};
  if (symbol < 256) return {Reversed(0x190 + symbol - 144, 9), 9};
  if (symbol < 280) return {Reversed(symbol - 256, 7), 7};
  return {Reversed(0xC0 + symbol - 280, 8), 8};
}

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr std::array<Code, 256> MakeLiteralCodes() {
  std::array<Code, 256> codes{};
  for (std::uint32_t b = 0; b < 256; ++b) codes[b] = FixedCode(b);
  return codes;
}

// Every match length's symbol and extra bits, as one code.
constexpr std::array<Code, kMaxMatch + 1> MakeLengthCodes() {
  std::array<Code, kMaxMatch + 1> codes{};
  for (std::uint32_t length = kMinMatch; length <= kMaxMatch; ++length) {
    std::uint32_t i = 28;
    while (kLengthBase[i] > length) --i;
    const Code symbol = FixedCode(257 + i);
    codes[length] = {symbol.bits | ((length - kLengthBase[i]) << symbol.count),
                     symbol.count + kLengthExtra[i]};
  }
  return codes;
}

constexpr std::array<Code, 256> kLiteralCodes = MakeLiteralCodes();
constexpr std::array<Code, kMaxMatch + 1> kLengthCodes = MakeLengthCodes();
constexpr Code kEndOfBlock = FixedCode(256);

// A distance's five-bit code and its extra bits, as one code.
Code DistanceCode(std::size_t distance) {
  std::uint32_t i = 29;
  while (kDistanceBase[i] > distance) --i;
  return {Reversed(i, 5) | (static_cast<std::uint32_t>(distance - kDistanceBase[i]) << 5),
          5u + kDistanceExtra[i]};
}

// Bits into bytes, lowest bit first, into room made beforehand.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}

  void Put(Code code) {
    buffer_ |= static_cast<std::uint64_t>(code.bits) << count_;
    count_ += code.count;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i) *out_++ = static_cast<std::uint8_t>(buffer_ >> (8 * i));
      buffer_ >>= 32;
      count_ -= 32;
    }
  }

  // Where the stream ends, its last bits written.
  std::uint8_t* Finish() {
    for (; count_ > 0; count_ = count_ > 8 ? count_ - 8 : 0, buffer_ >>= 8) {
      *out_++ = static_cast<std::uint8_t>(buffer_);
    }
    return out_;
  }

 private:
  std::uint8_t* out_;
  std::uint64_t buffer_ = 0;
  std::uint32_t count_ = 0;
};

// How many bytes from at match the bytes distance before them, up to limit.
std::size_t MatchLength(const std::uint8_t* at, std::size_t distance, std::size_t limit) {
  const std::uint8_t* from = at - distance;
  std::size_t length = 0;
#if defined(__SSE2__)
  while (length + 16 <= limit) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + length));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + length));
    const auto same = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
    if (same != 0xFFFFu) return length + static_cast<std::size_t>(std::countr_one(same));
    length += 16;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    while (length + 8 <= limit) {
      std::uint64_t a;
      std::uint64_t b;
      std::memcpy(&a, at + length, 8);
      std::memcpy(&b, from + length, 8);
      if (const std::uint64_t differ = a ^ b) {
        return length + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
      }
      length += 8;
    }
  }
  while (length < limit && at[length] == from[length]) ++length;
  return length;
}

// Tables for taking sixteen bytes a step ("slicing by 16"): table t gives
// a byte's effect on the CRC t bytes later.
constexpr std::size_t kCrcSlices = 16;

constexpr std::array<std::array<std::uint32_t, 256>, kCrcSlices> MakeCrcTables() {
  std::array<std::array<std::uint32_t, 256>, kCrcSlices> tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::uint32_t n = 0; n < 256; ++n) {
    for (std::size_t t = 1; t < kCrcSlices; ++t) {
      tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xFFu];
    }
  }
  return tables;
}

constexpr auto kCrcTables = MakeCrcTables();

std::uint32_t Load32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// a(x) * b(x) modulo the CRC's polynomial, bits reflected as the CRC
// keeps them (x^0 is the highest bit).
std::uint32_t MultiplyModulo(std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (std::uint32_t m = 1u << 31; m != 0; m >>= 1) {
    if (a & m) product ^= b;
    b = (b & 1u) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
  }
  return product;
}

// x^(8 * bytes) modulo the polynomial: what a CRC is multiplied by when
// that many bytes follow it.
std::uint32_t ShiftFor(std::size_t bytes) {
  std::uint32_t power = 1u << 23;   // x^8
  std::uint32_t result = 1u << 31;  // x^0
  for (; bytes != 0; bytes >>= 1) {
    if (bytes & 1u) result = MultiplyModulo(power, result);
    power = MultiplyModulo(power, power);
  }
  return result;
}

// Multiplication of a CRC by one fixed factor, a byte at a time.
class CrcShift {
 public:
  explicit CrcShift(std::uint32_t factor) {
    for (int byte = 0; byte < 4; ++byte) {
      std::array<std::uint32_t, 256>& table = tables_[byte];
      table[0] = 0;
      for (std::uint32_t bit = 0; bit < 8; ++bit) {
        const std::uint32_t one = MultiplyModulo(factor, 1u << (8 * byte + bit));
        for (std::uint32_t low = 0; low < (1u << bit); ++low)
          table[(1u << bit) | low] = table[low] ^ one;
      }
    }
  }

  std::uint32_t operator()(std::uint32_t crc) const {
    return tables_[0][crc & 0xFFu] ^ tables_[1][(crc >> 8) & 0xFFu] ^
           tables_[2][(crc >> 16) & 0xFFu] ^ tables_[3][crc >> 24];
  }

 private:
  std::array<std::array<std::uint32_t, 256>, 4> tables_;
};

bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  return MatchLength(a, static_cast<std::size_t>(a - b), count) == count;
}

}  // namespace

std::vector<std::uint8_t> DeflatePicture(std::span<const std::uint8_t> data,
                                         std::size_t row_bytes) {
  // No literal takes more than nine bits, no match more than it saves.
  // The room is left unfilled: a picture's stream needs a few percent.
  const std::unique_ptr<std::uint8_t[]> room(new std::uint8_t[data.size() / 8 * 9 + 16]);
  BitWriter writer(room.get());
  writer.Put({0b011, 3});  // the last block, fixed codes
  const bool rows = row_bytes >= kMinMatch && row_bytes <= kMaxDistance;
  const Code pixel_distance = DistanceCode(kPixelBytes);
  const Code row_distance = rows ? DistanceCode(row_bytes) : Code{};
  const std::uint8_t* const base = data.data();
  const std::size_t size = data.size();
  std::size_t i = 0;
  while (i < size) {
    const std::size_t limit = std::min(kMaxMatch, size - i);
    std::size_t length = i >= kPixelBytes ? MatchLength(base + i, kPixelBytes, limit) : 0;
    Code distance = pixel_distance;
    if (rows && i >= row_bytes && length < limit) {
      if (const std::size_t above = MatchLength(base + i, row_bytes, limit); above > length) {
        length = above;
        distance = row_distance;
      }
    }
    if (length >= kMinMatch) {
      writer.Put(kLengthCodes[length]);
      writer.Put(distance);
      i += length;
    } else {
      writer.Put(kLiteralCodes[base[i]]);
      ++i;
    }
  }
  writer.Put(kEndOfBlock);
  return std::vector<std::uint8_t>(room.get(), writer.Finish());
}

std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
  crc = ~crc;
  const std::uint8_t* p = data.data();
  std::size_t n = data.size();
  for (; n >= kCrcSlices; n -= kCrcSlices, p += kCrcSlices) {
    const std::uint32_t one = Load32(p) ^ crc;
    const std::uint32_t two = Load32(p + 4);
    const std::uint32_t three = Load32(p + 8);
    const std::uint32_t four = Load32(p + 12);
    crc = kCrcTables[15][one & 0xFFu] ^ kCrcTables[14][(one >> 8) & 0xFFu] ^
          kCrcTables[13][(one >> 16) & 0xFFu] ^ kCrcTables[12][one >> 24] ^
          kCrcTables[11][two & 0xFFu] ^ kCrcTables[10][(two >> 8) & 0xFFu] ^
          kCrcTables[9][(two >> 16) & 0xFFu] ^ kCrcTables[8][two >> 24] ^
          kCrcTables[7][three & 0xFFu] ^ kCrcTables[6][(three >> 8) & 0xFFu] ^
          kCrcTables[5][(three >> 16) & 0xFFu] ^ kCrcTables[4][three >> 24] ^
          kCrcTables[3][four & 0xFFu] ^ kCrcTables[2][(four >> 8) & 0xFFu] ^
          kCrcTables[1][(four >> 16) & 0xFFu] ^ kCrcTables[0][four >> 24];
  }
  for (; n > 0; --n, ++p) crc = kCrcTables[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Crc32OfRows(std::span<const std::uint8_t> data, std::size_t row_bytes,
                          std::uint32_t crc) {
  // Below a few rows the tables cost more than they save.
  if (row_bytes == 0 || data.size() / row_bytes < 4) return Crc32(data, crc);
  // The CRC of A then B is A's CRC times x^(8 * B's length), plus B's own
  // CRC; a row like the one before it has that row's own CRC.
  const CrcShift past_row(ShiftFor(row_bytes));
  const std::size_t rows = data.size() / row_bytes;
  const std::uint8_t* row = data.data();
  std::uint32_t before = crc;
  crc = Crc32({row, row_bytes}, crc);
  std::uint32_t own = 0;
  bool own_known = false;
  for (std::size_t r = 1; r < rows; ++r) {
    const std::uint8_t* next = row + row_bytes;
    if (SameBytes(next, row, row_bytes)) {
      if (!own_known) own = crc ^ past_row(before);
      own_known = true;
      before = crc;
      crc = past_row(crc) ^ own;
    } else {
      before = crc;
      crc = Crc32({next, row_bytes}, crc);
      own_known = false;
    }
    row = next;
  }
  return Crc32(data.subspan(rows * row_bytes), crc);
}

}  // namespace velkaron
