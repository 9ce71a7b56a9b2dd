#include "core/export/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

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

constexpr std::size_t kLiteralSymbols = 288;  // 0-255 bytes, 256 end, 257-285 lengths
constexpr std::size_t kDistanceSymbols = 30;
constexpr std::uint32_t kEndSymbol = 256;
constexpr std::uint32_t kMaxCodeBits = 15;
constexpr std::uint32_t kMaxLengthCodeBits = 7;

// A match length's symbol (0-28 above 256) and a distance's (0-29).
constexpr std::uint32_t LengthSymbol(std::size_t length) {
  std::uint32_t i = 28;
  while (kLengthBase[i] > length) --i;
  return i;
}
constexpr std::uint32_t DistanceSymbol(std::size_t distance) {
  std::uint32_t i = 29;
  while (kDistanceBase[i] > distance) --i;
  return i;
}

using Lengths = std::vector<std::uint8_t>;

// The canonical Huffman codes of the given code lengths (RFC 1951,
// 3.2.2), reversed: codes go in from their highest bit.
std::vector<Code> CanonicalCodes(const Lengths& lengths) {
  std::array<std::uint32_t, kMaxCodeBits + 2> count{};
  for (const std::uint8_t length : lengths) ++count[length];
  count[0] = 0;
  std::array<std::uint32_t, kMaxCodeBits + 2> next{};
  for (std::uint32_t bits = 1, code = 0; bits <= kMaxCodeBits; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<Code> codes(lengths.size());
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    if (const std::uint32_t length = lengths[symbol]; length != 0) {
      codes[symbol] = {Reversed(next[length]++, length), length};
    }
  }
  return codes;
}

// Huffman code lengths of at most max_bits for symbols seen counts times
// (none for an unseen symbol); counts are halved until the longest fits.
// At least two symbols get a code, as every inflater takes.
Lengths CodeLengths(std::vector<std::uint32_t> counts, std::uint32_t max_bits) {
  std::size_t seen = 0;
  for (std::uint32_t& c : counts) seen += c != 0;
  for (std::size_t s = 0; seen < 2 && s < counts.size(); ++s) {
    if (counts[s] == 0) counts[s] = 1, ++seen;
  }
  const std::size_t n = counts.size();
  Lengths lengths(n, 0);
  for (;;) {
    using Node = std::pair<std::uint64_t, std::size_t>;  // weight, node
    std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
    for (std::size_t s = 0; s < n; ++s) {
      if (counts[s] != 0) queue.push({counts[s], s});
    }
    std::vector<std::size_t> parent(2 * n, 0);
    std::size_t next = n;
    while (queue.size() > 1) {
      const Node a = queue.top();
      queue.pop();
      const Node b = queue.top();
      queue.pop();
      parent[a.second] = parent[b.second] = next;
      queue.push({a.first + b.first, next++});
    }
    // Parents come after their children: depths from the root down.
    std::vector<std::uint32_t> depth(2 * n, 0);
    for (std::size_t node = next - 1; node-- > n;) depth[node] = depth[parent[node]] + 1;
    std::uint32_t longest = 0;
    for (std::size_t s = 0; s < n; ++s) {
      lengths[s] = counts[s] == 0 ? 0 : static_cast<std::uint8_t>(depth[parent[s]] + 1);
      longest = std::max<std::uint32_t>(longest, lengths[s]);
    }
    if (longest <= max_bits) return lengths;
    for (std::uint32_t& c : counts) c = c == 0 ? 0 : (c + 1) / 2;
  }
}

// The fixed code's lengths (RFC 1951, 3.2.6).
Lengths FixedLiteralLengths() {
  Lengths lengths(kLiteralSymbols);
  for (std::size_t s = 0; s < kLiteralSymbols; ++s) {
    lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  }
  return lengths;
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

// A dynamic block's description of its codes (RFC 1951, 3.2.7): the code
// lengths, run-length coded, in a code of their own.
struct CodeLengthStream {
  struct Item {
    std::uint8_t symbol;  // 0-15 a length, 16 repeat, 17 and 18 zeros
    std::uint8_t extra;
  };
  std::size_t literal_count = 0;
  std::size_t distance_count = 0;
  std::vector<Item> items;
  Lengths lengths;  // of the 19 code length symbols
  std::size_t order_count = 0;
  std::uint64_t bits = 0;

  void Write(BitWriter& writer) const {
    const std::vector<Code> codes = CanonicalCodes(lengths);
    writer.Put({static_cast<std::uint32_t>(literal_count - 257), 5});
    writer.Put({static_cast<std::uint32_t>(distance_count - 1), 5});
    writer.Put({static_cast<std::uint32_t>(order_count - 4), 4});
    for (std::size_t i = 0; i < order_count; ++i) writer.Put({lengths[kOrder[i]], 3});
    for (const Item& item : items) {
      writer.Put(codes[item.symbol]);
      if (item.symbol >= 16) writer.Put({item.extra, kExtraBits[item.symbol - 16]});
    }
  }

  static constexpr std::array<std::uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
  static constexpr std::array<std::uint32_t, 3> kExtraBits = {2, 3, 7};
};

CodeLengthStream DescribeCodes(const Lengths& literal, const Lengths& distance) {
  CodeLengthStream stream;
  stream.literal_count = 286;
  while (stream.literal_count > 257 && literal[stream.literal_count - 1] == 0)
    --stream.literal_count;
  stream.distance_count = kDistanceSymbols;
  while (stream.distance_count > 1 && distance[stream.distance_count - 1] == 0)
    --stream.distance_count;
  Lengths all(literal.begin(), literal.begin() + static_cast<std::ptrdiff_t>(stream.literal_count));
  all.insert(all.end(), distance.begin(),
             distance.begin() + static_cast<std::ptrdiff_t>(stream.distance_count));
  for (std::size_t i = 0; i < all.size();) {
    const std::uint8_t length = all[i];
    std::size_t run = 1;
    while (i + run < all.size() && all[i + run] == length) ++run;
    if (length == 0 && run >= 11) {
      run = std::min<std::size_t>(run, 138);
      stream.items.push_back({18, static_cast<std::uint8_t>(run - 11)});
    } else if (length == 0 && run >= 3) {
      run = std::min<std::size_t>(run, 10);
      stream.items.push_back({17, static_cast<std::uint8_t>(run - 3)});
    } else if (length != 0 && run >= 4) {
      run = std::min<std::size_t>(run, 7);
      stream.items.push_back({length, 0});
      stream.items.push_back({16, static_cast<std::uint8_t>(run - 4)});
    } else {
      run = 1;
      stream.items.push_back({length, 0});
    }
    i += run;
  }
  std::vector<std::uint32_t> counts(19, 0);
  for (const auto& item : stream.items) ++counts[item.symbol];
  stream.lengths = CodeLengths(counts, kMaxLengthCodeBits);
  stream.order_count = 19;
  while (stream.order_count > 4 &&
         stream.lengths[CodeLengthStream::kOrder[stream.order_count - 1]] == 0) {
    --stream.order_count;
  }
  stream.bits = 5 + 5 + 4 + 3 * stream.order_count;
  for (const auto& item : stream.items) {
    stream.bits += stream.lengths[item.symbol] +
                   (item.symbol >= 16 ? CodeLengthStream::kExtraBits[item.symbol - 16] : 0);
  }
  return stream;
}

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
  const bool rows = row_bytes >= kMinMatch && row_bytes <= kMaxDistance;
  const std::uint32_t pixel_symbol = DistanceSymbol(kPixelBytes);
  const std::uint32_t row_symbol = rows ? DistanceSymbol(row_bytes) : 0;

  // First the bytes and copies the data is made of, each symbol counted.
  constexpr std::uint32_t kCopy = 1u << 31;
  constexpr std::uint32_t kFromRowAbove = 1u << 30;
  std::vector<std::uint32_t> steps;  // a byte, or kCopy | kFromRowAbove? | length
  std::vector<std::uint32_t> literal_counts(kLiteralSymbols, 0);
  std::vector<std::uint32_t> distance_counts(kDistanceSymbols, 0);
  const std::uint8_t* const base = data.data();
  const std::size_t size = data.size();
  for (std::size_t i = 0; i < size;) {
    const std::size_t limit = std::min(kMaxMatch, size - i);
    std::size_t length = i >= kPixelBytes ? MatchLength(base + i, kPixelBytes, limit) : 0;
    bool above = false;
    if (rows && i >= row_bytes && length < limit) {
      if (const std::size_t from_above = MatchLength(base + i, row_bytes, limit);
          from_above > length) {
        length = from_above;
        above = true;
      }
    }
    if (length >= kMinMatch) {
      steps.push_back(kCopy | (above ? kFromRowAbove : 0) | static_cast<std::uint32_t>(length));
      ++literal_counts[257 + LengthSymbol(length)];
      ++distance_counts[above ? row_symbol : pixel_symbol];
      i += length;
    } else {
      steps.push_back(base[i]);
      ++literal_counts[base[i]];
      ++i;
    }
  }
  ++literal_counts[kEndSymbol];

  // Then one block, in codes made for these counts, or in the fixed codes
  // when those come out shorter (a small input).
  const Lengths fixed_literal = FixedLiteralLengths();
  const Lengths fixed_distance(kDistanceSymbols, 5);
  const Lengths literal = CodeLengths(literal_counts, kMaxCodeBits);
  const Lengths distance = CodeLengths(distance_counts, kMaxCodeBits);
  const CodeLengthStream header = DescribeCodes(literal, distance);
  const auto cost = [&](const Lengths& l, const Lengths& d) {
    std::uint64_t bits = 0;
    for (std::size_t s = 0; s < kLiteralSymbols; ++s)
      bits += std::uint64_t{literal_counts[s]} * l[s];
    for (std::size_t s = 0; s < kDistanceSymbols; ++s)
      bits += std::uint64_t{distance_counts[s]} * d[s];
    return bits;
  };
  const bool dynamic = header.bits + cost(literal, distance) < cost(fixed_literal, fixed_distance);

  // No literal takes more than nine bits, no copy more than it saves. The
  // room is left unfilled: a picture's stream needs a few percent.
  const std::unique_ptr<std::uint8_t[]> room(new std::uint8_t[size / 8 * 9 + 16]);
  BitWriter writer(room.get());
  writer.Put({dynamic ? 0b101u : 0b011u, 3});  // the last block, dynamic or fixed codes
  if (dynamic) header.Write(writer);
  const std::vector<Code> literal_codes = CanonicalCodes(dynamic ? literal : fixed_literal);
  const std::vector<Code> distance_codes = CanonicalCodes(dynamic ? distance : fixed_distance);
  // A copy's length and distance as one code each, extra bits included.
  std::array<Code, kMaxMatch + 1> length_codes{};
  for (std::uint32_t length = kMinMatch; length <= kMaxMatch; ++length) {
    const std::uint32_t symbol = LengthSymbol(length);
    const Code code = literal_codes[257 + symbol];
    length_codes[length] = {code.bits | ((length - kLengthBase[symbol]) << code.count),
                            code.count + kLengthExtra[symbol]};
  }
  const auto distance_code = [&](std::size_t d) {
    const std::uint32_t symbol = DistanceSymbol(d);
    const Code code = distance_codes[symbol];
    return Code{code.bits | (static_cast<std::uint32_t>(d - kDistanceBase[symbol]) << code.count),
                code.count + kDistanceExtra[symbol]};
  };
  const Code from_pixel = distance_code(kPixelBytes);
  const Code from_row = rows ? distance_code(row_bytes) : Code{};
  for (const std::uint32_t step : steps) {
    if (step & kCopy) {
      writer.Put(length_codes[step & 0xFFFFu]);
      writer.Put(step & kFromRowAbove ? from_row : from_pixel);
    } else {
      writer.Put(literal_codes[step]);
    }
  }
  writer.Put(literal_codes[kEndSymbol]);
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
