/*
 * Decodes a picture stream, which starts with a "BD" header and a palette and then holds a "BH"
 * tile header before each tile's row data, into an RGB bitmap. DecodePicture converts the
 * big-endian header fields in place, reads them into a PictureHeader, then walks the tiles row by
 * row and lets a TileDrawer draw each tile row at the depth the header names. The drawn bitmap
 * replaces the target only after every tile succeeds. DescribePicture reads the same header facts
 * from a copy, leaving the stream as it was.
 */
#include "picture/picture_stream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace velkaron {

std::uint16_t SwapBytes16(std::uint16_t value) {
  return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

std::uint32_t SwapBytes32(std::uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) |
         (value << 24);
}

namespace {

// The in-place conversion reverses a field's bytes: big-endian in the file,
// little-endian in memory afterwards, as on the hosts the format was made for.
void SwapField16(std::uint8_t* field) { std::swap(field[0], field[1]); }
void SwapField32(std::uint8_t* field) {
  std::swap(field[0], field[3]);
  std::swap(field[1], field[2]);
}

// Meant for fields already swapped by SwapField16, so that a big-endian file value comes out as
// the number it stood for.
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

// 5-6-5 expansion: the new low bits repeat the component's own low bits.
struct Expand565Tables {
  // Component value maps to 8 bits, e.g. five[31] = 248 + 7 = 255 and five[1] = 8 + 1 = 9, so full
  // intensity stays full.
  std::array<std::uint8_t, 32> five{};
  std::array<std::uint8_t, 64> six{};
  constexpr Expand565Tables() {
    for (int c = 0; c < 32; ++c) five[c] = static_cast<std::uint8_t>(c * 8 + c % 8);
    for (int g = 0; g < 64; ++g) six[g] = static_cast<std::uint8_t>(g * 4 + g % 4);
  }
};
constexpr Expand565Tables kExpand565;

// Tile numbers in messages count from 1: index 0 is "tile 1".
std::string TileName(std::int64_t index) { return "tile " + std::to_string(index + 1); }

// Everything one tile row needs to know to draw itself.
struct RowTarget {
  std::uint8_t* row;       // bitmap row memory
  std::int64_t x0;         // the tile's left column
  std::int64_t width;      // bitmap width
  std::int64_t start;      // stream offset of the row's first byte (may be negative)
};

class TileDrawer {
 public:
  // palette_limit_ counts the entries that fit wholly after the header; a stream shorter than the
  // header gives 0, so any palette lookup fails.
  TileDrawer(std::span<std::uint8_t> stream, const PictureHeader& header)
      : stream_(stream), header_(header),
        palette_limit_(stream.size() >= kPictureHeaderSize
                           ? (stream.size() - kPictureHeaderSize) / kPaletteEntrySize
                           : 0) {}

  // Draws one row of a tile; fails when it needs a byte outside the stream.
  Status DrawRow(const RowTarget& t, std::int16_t row_bytes) const {
    // Depths 1 to 8 draw through the palette; 16 is direct colour and ignores row_bytes.
    switch (header_.BitsPerPixel) {
      case 1: return DrawPaletteRow<1>(t, row_bytes);
      case 2: return DrawPaletteRow<2>(t, row_bytes);
      case 4: return DrawPaletteRow<4>(t, row_bytes);
      case 8: return DrawPaletteRow<8>(t, row_bytes);
      case 16: return DrawDirectRow(t);
      default: return Status::Ok();  // depths we do not draw stay white
    }
  }

 private:
  // Done in 64 bits so a negative start or a start plus length past the stream is caught before
  // any pointer is formed.
  bool InStream(std::int64_t start, std::int64_t length) const {
    return start >= 0 && start + length <= static_cast<std::int64_t>(stream_.size());
  }

  // Walks RowBytes bytes; surplus pixels may land in the next tile's columns
  // and are dropped only past the bitmap's right edge. Palette indexes are
  // not checked against PaletteCount: an index past the palette takes the
  // stream bytes that lie there, whatever they hold.
  template <int Depth>
  Status DrawPaletteRow(const RowTarget& t, std::int16_t row_bytes) const {
    if (row_bytes <= 0) return Status::Ok();
    if (!InStream(t.start, row_bytes)) return Status::Fail("row data beyond the stream");
    // For Depth 2: four pixels per byte, mask 0b11.
    constexpr int kPerByte = 8 / Depth;
    constexpr unsigned kMask = (1u << Depth) - 1;
    const std::uint8_t* data = stream_.data() + t.start;
    const std::uint8_t* palette = stream_.data() + kPictureHeaderSize;
    // The tile row is cut at the bitmap's right edge: width 160, x0 150, row_bytes 20 at Depth 1
    // gives min(10, 160) = 10 pixels.
    const std::int64_t drawn = std::clamp<std::int64_t>(t.width - t.x0, 0,
                                                         std::int64_t{row_bytes} * kPerByte);
    std::uint8_t* out = t.row + t.x0 * 3;
    for (std::int64_t x = 0; x < drawn; ++x, out += 3) {
      const unsigned byte = data[x / kPerByte];
      // The leftmost pixel sits in the highest bits: at Depth 2, x % 4 = 0 shifts by 6 and x % 4 =
      // 3 by 0.
      const unsigned shift = static_cast<unsigned>(8 - Depth * (1 + x % kPerByte));
      const std::size_t index = (byte >> shift) & kMask;
      if (index >= palette_limit_) return Status::Fail("palette entry beyond the stream");
      const std::uint8_t* entry = palette + index * kPaletteEntrySize;
      // Output bytes take palette entry bytes 3, 2 and 1 in that order; entry byte 0 is not drawn.
      out[0] = entry[3];
      out[1] = entry[2];
      out[2] = entry[1];
    }
    return Status::Ok();
  }

  // Walks TileWidth pixels of two bytes; a short RowBytes reads on into the
  // next row's bytes.
  Status DrawDirectRow(const RowTarget& t) const {
    const std::int64_t pixels = header_.TileWidth;
    if (pixels <= 0) return Status::Ok();
    // Two bytes per pixel are read from the row's start, whatever RowBytes says.
    if (!InStream(t.start, 2 * pixels)) return Status::Fail("row data beyond the stream");
    const std::uint8_t* data = stream_.data() + t.start;
    std::uint8_t* out = t.row + t.x0 * 3;
    for (std::int64_t x = 0; x < pixels; ++x, data += 2, out += 3) {
      // Pixels are big-endian in the stream: the low five bits go to out[0], the middle six to
      // out[1], the top five to out[2].
      const unsigned value = (unsigned{data[0]} << 8) | data[1];
      out[0] = kExpand565.five[value & 0x1F];
      out[1] = kExpand565.six[(value >> 5) & 0x3F];
      out[2] = kExpand565.five[value >> 11];
    }
    return Status::Ok();
  }

  // A view of the caller's stream, which must outlive the drawer.
  std::span<std::uint8_t> stream_;
  PictureHeader header_;
  std::size_t palette_limit_;  // entries that lie wholly inside the stream
};

// Moves the rightmost S columns of every row to the left edge.
void MoveStripFirst(Bitmap& picture, std::int32_t screen_extent) {
  // Nothing to move when the extent leaves no columns on one side of the pivot.
  if (screen_extent <= 0 || screen_extent >= picture.Width()) return;
  const std::size_t row_bytes = static_cast<std::size_t>(picture.Width()) * 3;
  const std::size_t pivot = static_cast<std::size_t>(screen_extent) * 3;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    std::uint8_t* row = picture.ScanLine(y);
    // Rotating by extent columns puts the columns past the extent first: width 180, extent 160
    // moves columns 160..179 to 0..19.
    std::rotate(row, row + pivot, row + row_bytes);
  }
}

}  // namespace

void SwapPictureHeader(std::uint8_t* header) {
  // The bytes at 2, 3 and 12 are single bytes and stay as they are; calling this twice on the same
  // bytes undoes the conversion.
  for (int offset : {4, 6, 8, 10, 14}) SwapField16(header + offset);
}

// Bytes 0 and 1 hold the "BH" magic and are left alone.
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

TileHeader ReadTileHeader(const std::uint8_t* converted) {
  TileHeader t;
  t.RowBytes = ReadLe16(converted + 2);
  t.RowCount = ReadLe16(converted + 4);
  t.DataLength = ReadLe32(converted + 8);
  return t;
}

namespace {

// Checks the magic of a picture stream and the signs of its header fields,
// given the converted header.
Status CheckPictureHeader(const PictureHeader& h) {
  if (h.TileWidth < 0 || h.TileHeight < 0 || h.TilesAcross < 0 || h.TilesDown < 0) {
    return Status::Fail("negative picture dimension");
  }
  if (h.PaletteCount < 0) return Status::Fail("negative palette count");
  return Status::Ok();
}

Status CheckStreamStart(std::span<const std::uint8_t> stream) {
  // Size is checked before the magic so HasMagic never reads past a short stream.
  if (stream.size() < kPictureHeaderSize) return Status::Fail("stream shorter than a picture header");
  if (!HasMagic(stream.data(), 'B', 'D')) return Status::Fail("no BD header");
  return Status::Ok();
}

std::int32_t ScreenExtentOf(const PictureHeader& h, std::int64_t width, std::int64_t height) {
  // Example: with kSideStrip set, width 180 and StripSize 20 give 160; without it the height is
  // used instead.
  const std::int64_t side = (h.LayoutFlags & kSideStrip) ? width : height;
  return static_cast<std::int32_t>(side - h.StripSize);
}

}  // namespace

Status DecodePicture(std::span<std::uint8_t> stream, Bitmap& target, std::uint8_t& LayoutFlags,
                     std::int32_t& ScreenExtent) {
  if (Status s = CheckStreamStart(stream); !s) return s;
  // The conversion is done on the caller's stream itself, so the same stream cannot be decoded a
  // second time.
  SwapPictureHeader(stream.data());
  const PictureHeader header = ReadPictureHeader(stream.data());
  if (Status s = CheckPictureHeader(header); !s) return s;

  Bitmap work;
  // Products are taken in 64 bits; each factor is a non-negative int16, so they cannot overflow.
  const std::int64_t width = std::int64_t{header.TileWidth} * header.TilesAcross;
  const std::int64_t height = std::int64_t{header.TileHeight} * header.TilesDown;
  if (Status s = Bitmap::Make(width, height, work); !s) return s;

  // Set before any tile is drawn, so a tile failure leaves them holding this picture's values
  // while target stays unchanged.
  LayoutFlags = header.LayoutFlags;
  ScreenExtent = ScreenExtentOf(header, width, height);

  const TileDrawer drawer(stream, header);
  const auto size = static_cast<std::int64_t>(stream.size());
  // Tiles begin right after the palette, whose PaletteCount entries are skipped here.
  std::int64_t p = kPictureHeaderSize + std::int64_t{kPaletteEntrySize} * header.PaletteCount;
  std::int64_t tile_index = 0;
  for (std::int64_t i = 0; i < header.TilesDown; ++i) {
    for (std::int64_t j = 0; j < header.TilesAcross; ++j, ++tile_index) {
      // Tiles are found in order by following each DataLength, so one bad tile ends the whole
      // decode.
      if (p + static_cast<std::int64_t>(kTileHeaderSize) > size) {
        return Status::Fail(TileName(tile_index) + " lies beyond the stream");
      }
      if (!HasMagic(stream.data() + p, 'B', 'H')) {
        return Status::Fail(TileName(tile_index) + " has no BH header");
      }
      // Each tile header is converted in place, like the picture header.
      SwapTileHeader(stream.data() + p);
      const TileHeader tile = ReadTileHeader(stream.data() + p);
      const std::int64_t data = p + kTileHeaderSize;
      // All rows of tile column j start at TileWidth * j; start is filled per row.
      RowTarget row{nullptr, header.TileWidth * j, width, 0};
      for (std::int64_t k = 0; k < tile.RowCount; ++k) {
        const std::int64_t y = header.TileHeight * i + k;
        // RowCount may exceed TileHeight, so a row can fall below the bitmap and is refused here.
        if (y >= height) return Status::Fail(TileName(tile_index) + ": row beyond the picture");
        row.row = work.ScanLine(static_cast<std::int32_t>(y));
        // Rows are RowBytes apart, counted from the end of the tile header.
        row.start = data + std::int64_t{tile.RowBytes} * k;
        if (Status s = drawer.DrawRow(row, tile.RowBytes); !s) {
          return Status::Fail(TileName(tile_index) + ": " + s.reason());
        }
      }
      // DataLength is counted from the end of the tile header, not from its start.
      p = data + tile.DataLength;
    }
  }

  const std::uint8_t both = kSideStrip | kStripFirst;
  // The strip is moved only when both flags are set and the strip has a size.
  if ((header.LayoutFlags & both) == both && header.StripSize != 0) {
    MoveStripFirst(work, ScreenExtent);
  }
  // Only now is target replaced; every earlier return leaves it as it was.
  target = std::move(work);
  return Status::Ok();
}

Status DescribePicture(std::span<const std::uint8_t> stream, PictureFacts& facts) {
  if (Status s = CheckStreamStart(stream); !s) return s;
  // A local copy is converted so the const stream is never touched.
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

}  // namespace velkaron
