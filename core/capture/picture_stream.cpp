#include "core/capture/picture_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELKARON_SSSE3_ROWS 1
#define VELKARON_SSSE3_TARGET __attribute__((target("ssse3")))
#elif defined(__wasm_simd128__) && defined(__SSSE3__)
// WebAssembly SIMD runs the same SSSE3 code through Emscripten's header.
#include <tmmintrin.h>
#define VELKARON_SSSE3_ROWS 1
#define VELKARON_SSSE3_TARGET
#endif

namespace velkaron {

namespace {

// The in-place conversion reverses a field's bytes: big-endian in the file,
// little-endian in memory afterwards, as on the hosts the format was made for.
void SwapField16(std::uint8_t* field) {
  std::swap(field[0], field[1]);
}
void SwapField32(std::uint8_t* field) {
  std::swap(field[0], field[3]);
  std::swap(field[1], field[2]);
}

std::int16_t ReadLe16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
std::uint32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool HasMagic(const std::uint8_t* p, char first, char second) {
  return p[0] == static_cast<std::uint8_t>(first) && p[1] == static_cast<std::uint8_t>(second);
}

// Pixels are handled as packed blue | green << 8 | red << 16.
constexpr std::uint32_t kMissingEntry = 1u << 24;

// 5-6-5 expansion: the new low bits repeat the component's own low bits.
inline std::uint32_t Expand565(unsigned value) {
  const unsigned r = value >> 11, g = (value >> 5) & 0x3F, b = value & 0x1F;
  return ((b << 3) | (b & 7)) | (((g << 2) | (g & 3)) << 8) | (((r << 3) | (r & 7)) << 16);
}

// Every 16-bit value's colour, made once.
const std::array<std::uint32_t, 65536>& Colours565() {
  static const auto table = [] {
    auto t = std::make_unique<std::array<std::uint32_t, 65536>>();
    for (unsigned v = 0; v < 65536; ++v) (*t)[v] = Expand565(v);
    return t;
  }();
  return *table;
}

inline void PutPixel3(std::uint8_t* out, std::uint32_t pixel) {
  out[0] = static_cast<std::uint8_t>(pixel);
  out[1] = static_cast<std::uint8_t>(pixel >> 8);
  out[2] = static_cast<std::uint8_t>(pixel >> 16);
}

// Writes a pixel with one 4-byte store; the fourth byte lands on the next
// pixel, which the caller writes afterwards.
inline void PutPixel4(std::uint8_t* out, std::uint32_t pixel) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &pixel, 4);
  } else {
    PutPixel3(out, pixel);
  }
}

// Writes count pixels from pixel_at(x); the last one with an exact store so
// nothing beyond the run is touched.
template <typename PixelAt>
inline void PutRun(std::uint8_t* out, std::int64_t count, PixelAt pixel_at) {
  if (count <= 0) return;
  for (std::int64_t x = 0; x + 1 < count; ++x, out += 3) PutPixel4(out, pixel_at(x));
  PutPixel3(out, pixel_at(count - 1));
}

#ifdef VELKARON_SSSE3_ROWS
// Expands 16-bit pixels eight at a time (16 bytes in, 24 bytes out) and
// returns how many it did; the caller draws the rest.
VELKARON_SSSE3_TARGET std::int64_t ExpandRow565Ssse3(const std::uint8_t* data, std::int64_t pixels,
                                                     std::uint8_t* out) {
  const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  // Blue/green pairs and reds into B G R order: first 16 bytes, then 8.
  const __m128i bg_low = _mm_setr_epi8(0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10);
  const __m128i r_low = _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
  const __m128i bg_high =
      _mm_setr_epi8(11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i r_high = _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i low5 = _mm_set1_epi16(0x1F), low6 = _mm_set1_epi16(0x3F);
  const __m128i low3 = _mm_set1_epi16(0x07), low2 = _mm_set1_epi16(0x03);
  std::int64_t x = 0;
  for (; x + 8 <= pixels; x += 8, data += 16, out += 24) {
    const __m128i v =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), swap);
    const __m128i r5 = _mm_srli_epi16(v, 11);
    const __m128i g6 = _mm_and_si128(_mm_srli_epi16(v, 5), low6);
    const __m128i b5 = _mm_and_si128(v, low5);
    const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_and_si128(r5, low3));
    const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_and_si128(g6, low2));
    const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_and_si128(b5, low3));
    const __m128i bg = _mm_or_si128(b8, _mm_slli_epi16(g8, 8));
    const __m128i r = _mm_packus_epi16(r8, r8);
    const __m128i first = _mm_or_si128(_mm_shuffle_epi8(bg, bg_low), _mm_shuffle_epi8(r, r_low));
    const __m128i second = _mm_or_si128(_mm_shuffle_epi8(bg, bg_high), _mm_shuffle_epi8(r, r_high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), second);
  }
  return x;
}

bool HasSsse3() {
#ifdef __wasm_simd128__
  return true;
#else
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
#endif
}
#endif

// Values naming tile index (0-based) as the reason counts it.
FailureValues Tile(std::int64_t index) {
  return {.tile = static_cast<std::int32_t>(index + 1)};
}

// Everything one tile row needs to know to draw itself.
struct RowTarget {
  std::uint8_t* row;   // bitmap row memory
  std::int64_t x0;     // the tile's left column
  std::int64_t width;  // bitmap width
  std::int64_t start;  // stream offset of the row's first byte (may be negative)
};

class TileDrawer {
 public:
  TileDrawer(std::span<std::uint8_t> stream, const PictureHeader& header)
      : stream_(stream),
        header_(header),
        palette_limit_(stream.size() >= kPictureHeaderSize
                           ? (stream.size() - kPictureHeaderSize) / kPaletteEntrySize
                           : 0) {}

  // Reads the colours of every pixel value of a palette depth, and the
  // pixels of every data byte. Values past PaletteCount take the stream
  // bytes that lie there, tile headers included, so the tables are read
  // again whenever a converted tile header lies in that range; nothing else
  // in the stream changes while tiles are drawn.
  void StartTile(std::int64_t header_position) {
    const int depth = header_.BitsPerPixel;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return;
    const std::int64_t lookup_end =
        kPictureHeaderSize + kPaletteEntrySize * (std::int64_t{1} << depth);
    if (tables_ready_ && header_position >= lookup_end) return;
    tables_ready_ = true;
    const std::uint8_t* palette = stream_.data() + kPictureHeaderSize;
    for (std::size_t index = 0; index < (std::size_t{1} << depth); ++index) {
      const std::uint8_t* e = palette + index * kPaletteEntrySize;
      colours_[index] = index < palette_limit_ ? std::uint32_t{e[3]} | (std::uint32_t{e[2]} << 8) |
                                                     (std::uint32_t{e[1]} << 16)
                                               : kMissingEntry;
    }
    const unsigned per_byte = 8 / static_cast<unsigned>(depth);
    const unsigned mask = (1u << depth) - 1;
    for (unsigned byte = 0; byte < 256; ++byte) {
      std::uint32_t missing = 0;
      for (unsigned n = 0; n < per_byte; ++n) {
        const std::uint32_t colour = colours_[(byte >> (8 - depth * (n + 1))) & mask];
        PutPixel3(byte_pixels_[byte].data() + 3 * n, colour);
        missing |= colour;
      }
      byte_missing_[byte] = (missing & kMissingEntry) != 0;
    }
  }

  // Draws one row of a tile; fails when it needs a byte outside the stream.
  Status DrawRow(const RowTarget& t, std::int16_t row_bytes) const {
    switch (header_.BitsPerPixel) {
      case 1:
        return DrawPaletteRow<1>(t, row_bytes);
      case 2:
        return DrawPaletteRow<2>(t, row_bytes);
      case 4:
        return DrawPaletteRow<4>(t, row_bytes);
      case 8:
        return DrawPaletteRow<8>(t, row_bytes);
      case 16:
        return DrawDirectRow(t);
      default:
        return Status::Ok();  // depths we do not draw stay white
    }
  }

 private:
  bool InStream(std::int64_t start, std::int64_t length) const {
    return start >= 0 && start + length <= static_cast<std::int64_t>(stream_.size());
  }

  // Walks RowBytes bytes; surplus pixels may land in the next tile's columns
  // and are dropped only past the bitmap's right edge. Pixel values are not
  // checked against PaletteCount.
  template <int Depth>
  Status DrawPaletteRow(const RowTarget& t, std::int16_t row_bytes) const {
    if (row_bytes <= 0) return Status::Ok();
    if (!InStream(t.start, row_bytes)) return Status::Fail(Problem::kRowDataBeyondStream);
    constexpr std::int64_t kPerByte = 8 / Depth;
    const std::uint8_t* data = stream_.data() + t.start;
    const std::int64_t drawn = std::clamp<std::int64_t>(t.width - t.x0, 0, row_bytes * kPerByte);
    const std::int64_t whole_bytes = drawn / kPerByte;
    std::uint8_t* out = t.row + t.x0 * 3;
    if constexpr (Depth == 8) {
      std::uint32_t flags = 0;
      PutRun(out, drawn, [&](std::int64_t x) {
        const std::uint32_t colour = colours_[data[x]];
        flags |= colour;
        return colour;
      });
      if (flags & kMissingEntry) return Status::Fail(Problem::kPaletteEntryBeyondStream);
      return Status::Ok();
    }
    bool missing = false;
    // Each data byte's pixels come whole from the byte table. All but the
    // last byte are copied wide; the overshoot lands on the next byte's
    // pixels, which are written right after.
    constexpr std::size_t kPixelBytes = 3 * kPerByte;
    constexpr std::size_t kWideCopy = Depth == 1 ? 24 : Depth == 2 ? 16 : 8;
    std::int64_t b = 0;
    for (; b + 1 < whole_bytes; ++b, out += kPixelBytes) {
      std::memcpy(out, byte_pixels_[data[b]].data(), kWideCopy);
      missing |= byte_missing_[data[b]];
    }
    if (b < whole_bytes) {
      std::memcpy(out, byte_pixels_[data[b]].data(), kPixelBytes);
      missing |= byte_missing_[data[b]];
      out += kPixelBytes;
    }
    // The pixels of a byte that the right edge cuts.
    for (std::int64_t n = 0; n < drawn - whole_bytes * kPerByte; ++n, out += 3) {
      const unsigned shift = static_cast<unsigned>(8 - Depth * (n + 1));
      const std::uint32_t colour = colours_[(data[whole_bytes] >> shift) & ((1u << Depth) - 1)];
      PutPixel3(out, colour);
      missing |= (colour & kMissingEntry) != 0;
    }
    if (missing) return Status::Fail(Problem::kPaletteEntryBeyondStream);
    return Status::Ok();
  }

  // Walks TileWidth pixels of two bytes; a short RowBytes reads on into the
  // next row's bytes.
  Status DrawDirectRow(const RowTarget& t) const {
    const std::int64_t pixels = header_.TileWidth;
    if (pixels <= 0) return Status::Ok();
    if (!InStream(t.start, 2 * pixels)) return Status::Fail(Problem::kRowDataBeyondStream);
    const std::uint8_t* data = stream_.data() + t.start;
    std::uint8_t* out = t.row + t.x0 * 3;
    std::int64_t done = 0;
#ifdef VELKARON_SSSE3_ROWS
    if (HasSsse3()) done = ExpandRow565Ssse3(data, pixels, out);
#endif
    const std::uint32_t* colours = Colours565().data();
    data += 2 * done;
    PutRun(out + 3 * done, pixels - done, [data, colours](std::int64_t x) {
      return colours[(unsigned{data[2 * x]} << 8) | data[2 * x + 1]];
    });
    return Status::Ok();
  }

  std::span<std::uint8_t> stream_;
  PictureHeader header_;
  std::size_t palette_limit_;  // entries that lie wholly inside the stream
  bool tables_ready_ = false;
  std::array<std::uint32_t, 256> colours_{};
  std::array<std::array<std::uint8_t, 24>, 256> byte_pixels_{};
  std::array<bool, 256> byte_missing_{};
};

// Moves the rightmost S columns of every row to the left edge.
void MoveStripFirst(Bitmap& picture, std::int32_t screen_extent) {
  if (screen_extent <= 0 || screen_extent >= picture.Width()) return;
  const std::size_t row_bytes = static_cast<std::size_t>(picture.Width()) * 3;
  const std::size_t pivot = static_cast<std::size_t>(screen_extent) * 3;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    std::uint8_t* row = picture.ScanLine(y);
    std::rotate(row, row + pivot, row + row_bytes);
  }
}

// Convert the numeric fields of a header in the stream buffer from
// big-endian to our (little-endian) order, in place. Only the fields the
// format names are touched; magic and unused bytes stay as they are.
void SwapPictureHeader(std::uint8_t* header) {
  for (int offset : {4, 6, 8, 10, 14}) SwapField16(header + offset);
}

void SwapTileHeader(std::uint8_t* header) {
  SwapField16(header + 2);
  SwapField16(header + 4);
  SwapField32(header + 8);
}

PictureHeader ReadPictureHeader(const std::uint8_t* converted) {
  PictureHeader h;
  h.LayoutFlags = converted[2];
  h.StripSize = converted[3];
  h.TileWidth = ReadLe16(converted + 4);
  h.TileHeight = ReadLe16(converted + 6);
  h.TilesAcross = ReadLe16(converted + 8);
  h.TilesDown = ReadLe16(converted + 10);
  h.BitsPerPixel = converted[12];
  h.PaletteCount = ReadLe16(converted + 14);
  return h;
}

// Read a header that SwapPictureHeader / SwapTileHeader has converted.
TileHeader ReadTileHeader(const std::uint8_t* converted) {
  TileHeader t;
  t.RowBytes = ReadLe16(converted + 2);
  t.RowCount = ReadLe16(converted + 4);
  t.DataLength = ReadLe32(converted + 8);
  return t;
}

// Checks the magic of a picture stream and the signs of its header fields,
// given the converted header.
Status CheckPictureHeader(const PictureHeader& h) {
  const struct {
    const char* name;
    std::int16_t value;
  } fields[] = {{"tile width", h.TileWidth},
                {"tile height", h.TileHeight},
                {"tiles across", h.TilesAcross},
                {"tiles down", h.TilesDown},
                {"palette count", h.PaletteCount}};
  for (const auto& field : fields) {
    if (field.value < 0) {
      return Status::Fail(Problem::kNegativeField, {.first = field.value, .name = field.name});
    }
  }
  return Status::Ok();
}

Status CheckStreamStart(std::span<const std::uint8_t> stream) {
  if (stream.size() < kPictureHeaderSize) return Status::Fail(Problem::kStreamShort);
  if (!HasMagic(stream.data(), 'B', 'D')) return Status::Fail(Problem::kNoPictureMagic);
  return Status::Ok();
}

// Bytes of the stream that one row of a tile reads, from RowBytes on.
std::int64_t RowReadLength(const PictureHeader& h, const TileHeader& tile) {
  switch (h.BitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
      return tile.RowBytes > 0 ? tile.RowBytes : 0;
    case 16:
      return h.TileWidth > 0 ? 2 * std::int64_t{h.TileWidth} : 0;
    default:
      return 0;  // depths we do not draw read nothing
  }
}

constexpr std::int64_t kNoRow = std::numeric_limits<std::int64_t>::max();

// The first row of a tile in tile row i that lies below the picture.
std::int64_t FirstRowBelowPicture(const PictureHeader& h, std::int64_t i, std::int64_t height) {
  return height - std::int64_t{h.TileHeight} * i;
}

// The first row of a tile whose bytes are not all inside the stream; row k
// reads from data + RowBytes * k on. kNoRow when every row is inside.
std::int64_t FirstRowOutsideStream(const PictureHeader& h, const TileHeader& tile,
                                   std::int64_t data, std::int64_t size) {
  const std::int64_t length = RowReadLength(h, tile);
  if (length == 0) return kNoRow;
  if (data + length > size) return 0;
  const std::int64_t step = tile.RowBytes;
  if (step > 0) return (size - length - data) / step + 1;  // runs off the end
  if (step < 0) return data / -step + 1;                   // runs off the start
  return kNoRow;
}

// Finds the palette rows that would need a palette entry beyond the end of
// a stream too short to hold every entry of its depth. Rows read only bytes
// that no header conversion touches, so the stream as it is decides.
class PaletteGaps {
 public:
  PaletteGaps(std::span<const std::uint8_t> stream, const PictureHeader& h) {
    const int depth = h.BitsPerPixel;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return;
    const std::size_t entries = (stream.size() - kPictureHeaderSize) / kPaletteEntrySize;
    if (entries >= (std::size_t{1} << depth)) return;  // no gap: the common case
    depth_ = depth;
    limit_ = static_cast<unsigned>(entries);
    // Such a stream holds fewer than 1040 bytes; count its gap bytes.
    bad_before_.assign(stream.size() + 1, 0);
    for (std::size_t i = 0; i < stream.size(); ++i) {
      bad_before_[i + 1] = bad_before_[i] + (FirstGapPixel(stream[i], 8 / depth) >= 0 ? 1 : 0);
    }
    stream_ = stream;
  }

  bool Possible() const { return depth_ != 0; }
  std::int64_t PixelsPerByte() const { return 8 / depth_; }

  // Whether the drawn pixels of a row, from stream offset start on, need
  // a missing entry; drawn counts the pixels that land inside the picture.
  // The row's bytes are known to lie inside the stream.
  bool RowHitsGap(std::int64_t start, std::int64_t drawn) const {
    if (drawn <= 0) return false;
    const std::int64_t per_byte = 8 / depth_;
    const std::int64_t whole = drawn / per_byte, partial = drawn % per_byte;
    if (bad_before_[start + whole] != bad_before_[start]) return true;
    if (partial == 0) return false;
    const int gap = FirstGapPixel(stream_[start + whole], static_cast<int>(partial));
    return gap >= 0;
  }

 private:
  // The first of a byte's first count pixels that lies in the gap, or -1.
  int FirstGapPixel(std::uint8_t byte, int count) const {
    for (int n = 0; n < count; ++n) {
      if (((byte >> (8 - depth_ * (n + 1))) & ((1u << depth_) - 1)) >= limit_) return n;
    }
    return -1;
  }

  int depth_ = 0;  // 0 when no row can hit a gap
  unsigned limit_ = 0;
  std::span<const std::uint8_t> stream_;
  std::vector<std::uint32_t> bad_before_;  // gap bytes before each offset
};

// Walks the tiles as the decode will, without converting anything, and
// fails as the decode would on a missing or unmarked tile header, a row
// below the picture, a row's bytes outside the stream or a pixel whose
// palette entry lies beyond it. first_tile is the stream offset of the first
// tile header.
Status CheckTiles(std::span<const std::uint8_t> stream, const PictureHeader& h,
                  std::int64_t first_tile, std::int64_t width, std::int64_t height) {
  const auto size = static_cast<std::int64_t>(stream.size());
  const PaletteGaps gaps(stream, h);
  std::int64_t p = first_tile;
  std::int64_t tile_index = 0;
  for (std::int64_t i = 0; i < h.TilesDown; ++i) {
    for (std::int64_t j = 0; j < h.TilesAcross; ++j, ++tile_index) {
      if (p + static_cast<std::int64_t>(kTileHeaderSize) > size) {
        return Status::Fail(Problem::kTileBeyondStream, Tile(tile_index));
      }
      if (!HasMagic(stream.data() + p, 'B', 'H')) {
        return Status::Fail(Problem::kNoTileMagic, Tile(tile_index));
      }
      std::uint8_t converted[kTileHeaderSize];
      std::memcpy(converted, stream.data() + p, kTileHeaderSize);
      SwapTileHeader(converted);
      const TileHeader tile = ReadTileHeader(converted);
      const std::int64_t data = p + kTileHeaderSize;
      const std::int64_t below = FirstRowBelowPicture(h, i, height);
      const std::int64_t outside = FirstRowOutsideStream(h, tile, data, size);
      const std::int64_t first_bad = std::min(below, outside);
      // The rows before the first bad one, as the draw meets them first.
      if (gaps.Possible() && tile.RowBytes > 0) {
        const std::int64_t drawn = std::clamp<std::int64_t>(
            width - std::int64_t{h.TileWidth} * j, 0, tile.RowBytes * gaps.PixelsPerByte());
        const std::int64_t rows = std::min<std::int64_t>(tile.RowCount, first_bad);
        for (std::int64_t k = 0; k < rows; ++k) {
          if (gaps.RowHitsGap(data + std::int64_t{tile.RowBytes} * k, drawn)) {
            return Status::Fail(Problem::kPaletteEntryBeyondStream, Tile(tile_index));
          }
        }
      }
      if (first_bad < tile.RowCount) {
        return Status::Fail(
            below <= outside ? Problem::kRowBeyondPicture : Problem::kRowDataBeyondStream,
            Tile(tile_index));
      }
      p = data + tile.DataLength;
    }
  }
  return Status::Ok();
}

std::int32_t ScreenExtentOf(const PictureHeader& h, std::int64_t width, std::int64_t height) {
  const std::int64_t side = (h.LayoutFlags & kSideStrip) ? width : height;
  return static_cast<std::int32_t>(side - h.StripSize);
}

}  // namespace

Status DecodePicture(std::span<std::uint8_t> stream, Bitmap& target, std::uint8_t& layout_flags,
                     std::int32_t& screen_extent) {
  if (Status s = CheckStreamStart(stream); !s) return s;
  SwapPictureHeader(stream.data());
  const PictureHeader header = ReadPictureHeader(stream.data());
  if (Status s = CheckPictureHeader(header); !s) return s;

  const std::int64_t width = std::int64_t{header.TileWidth} * header.TilesAcross;
  const std::int64_t height = std::int64_t{header.TileHeight} * header.TilesDown;
  BitmapLayout layout;
  if (Status s = MeasureBitmap(width, height, layout); !s) return s;

  layout_flags = header.LayoutFlags;
  screen_extent = ScreenExtentOf(header, width, height);

  // Every tile takes at least its header's 16 bytes: a stream too short for
  // that fails at some tile anyway, so the picture is not even made.
  const auto size = static_cast<std::int64_t>(stream.size());
  std::int64_t p = kPictureHeaderSize + std::int64_t{kPaletteEntrySize} * header.PaletteCount;
  const std::int64_t tiles = std::int64_t{header.TilesAcross} * header.TilesDown;
  if (p + tiles * static_cast<std::int64_t>(kTileHeaderSize) > size) {
    return Status::Fail(Problem::kStreamShortForTiles, {.first = tiles});
  }
  // The tiles' headers and row ranges are checked before the picture is
  // made, so a small broken stream never costs a large picture's memory.
  if (Status s = CheckTiles(stream, header, p, width, height); !s) return s;
  Bitmap work;
  if (Status s = Bitmap::Make(width, height, work); !s) return s;

  // Every tile header is now known to be in the stream and marked.
  TileDrawer drawer(stream, header);
  std::int64_t tile_index = 0;
  for (std::int64_t i = 0; i < header.TilesDown; ++i) {
    for (std::int64_t j = 0; j < header.TilesAcross; ++j, ++tile_index) {
      SwapTileHeader(stream.data() + p);
      const TileHeader tile = ReadTileHeader(stream.data() + p);
      drawer.StartTile(p);
      const std::int64_t data = p + kTileHeaderSize;
      RowTarget row{nullptr, header.TileWidth * j, width, 0};
      for (std::int64_t k = 0; k < tile.RowCount; ++k) {
        const std::int64_t y = header.TileHeight * i + k;
        if (y >= height) return Status::Fail(Problem::kRowBeyondPicture, Tile(tile_index));
        row.row = work.ScanLine(static_cast<std::int32_t>(y));
        row.start = data + std::int64_t{tile.RowBytes} * k;
        if (Status s = drawer.DrawRow(row, tile.RowBytes); !s) {
          return Status::Fail(s.problem(), Tile(tile_index));
        }
      }
      p = data + tile.DataLength;
    }
  }

  const std::uint8_t both = kSideStrip | kStripFirst;
  if ((header.LayoutFlags & both) == both && header.StripSize != 0) {
    MoveStripFirst(work, screen_extent);
  }
  target = std::move(work);
  return Status::Ok();
}

Status DescribePicture(std::span<const std::uint8_t> stream, PictureFacts& facts) {
  if (Status s = CheckStreamStart(stream); !s) return s;
  std::uint8_t header[kPictureHeaderSize];
  std::memcpy(header, stream.data(), kPictureHeaderSize);
  SwapPictureHeader(header);
  facts.header = ReadPictureHeader(header);
  if (Status s = CheckPictureHeader(facts.header); !s) return s;
  facts.width = std::int64_t{facts.header.TileWidth} * facts.header.TilesAcross;
  facts.height = std::int64_t{facts.header.TileHeight} * facts.header.TilesDown;
  facts.screen_extent = ScreenExtentOf(facts.header, facts.width, facts.height);
  return Status::Ok();
}

namespace {

std::string StripText(const PictureHeader& h) {
  if (h.StripSize == 0) return "no strip";
  std::string text = std::to_string(h.StripSize);
  if (!(h.LayoutFlags & kSideStrip)) return text + " rows below the screen";
  return text + ((h.LayoutFlags & kStripFirst) ? " columns, moved to the left edge"
                                               : " columns right of the screen");
}

}  // namespace

std::string FactsText(const PictureFacts& f) {
  const PictureHeader& h = f.header;
  const bool side = h.LayoutFlags & kSideStrip;
  return std::to_string(f.width) + " x " + std::to_string(f.height) + ", " +
         std::to_string(h.BitsPerPixel) + " bits per pixel, " + std::to_string(h.TilesAcross) +
         " x " + std::to_string(h.TilesDown) + " tiles of " + std::to_string(h.TileWidth) + " x " +
         std::to_string(h.TileHeight) + ", " + std::to_string(h.PaletteCount) +
         " palette entries, " + StripText(h) + ", screen area " +
         std::to_string(side ? std::int64_t{f.screen_extent} : f.width) + " x " +
         std::to_string(side ? f.height : std::int64_t{f.screen_extent});
}

}  // namespace velkaron
