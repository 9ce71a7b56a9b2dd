#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/types/bitmap.h"
#include "core/types/status.h"

namespace velkaron {

// The picture stream inside every capture: a 16-byte picture header ("BD"),
// PaletteCount palette entries of 4 bytes, then TilesAcross x TilesDown
// tiles, each a 16-byte tile header ("BH") and DataLength bytes of rows.
// All numbers are big-endian in the stream.

inline constexpr std::size_t kPictureHeaderSize = 16;
inline constexpr std::size_t kTileHeaderSize = 16;
inline constexpr std::size_t kPaletteEntrySize = 4;

inline constexpr std::uint8_t kSideStrip = 0x01;
inline constexpr std::uint8_t kStripFirst = 0x02;

// Host-order views of the headers, read after the in-place conversion.
struct PictureHeader {
  std::uint8_t LayoutFlags = 0;
  std::uint8_t StripSize = 0;
  std::int16_t TileWidth = 0;
  std::int16_t TileHeight = 0;
  std::int16_t TilesAcross = 0;
  std::int16_t TilesDown = 0;
  std::uint8_t BitsPerPixel = 0;
  std::int16_t PaletteCount = 0;
};

struct TileHeader {
  std::int16_t RowBytes = 0;
  std::int16_t RowCount = 0;
  std::uint32_t DataLength = 0;
};

// Decodes the stream into target. Headers are converted in the buffer as the
// decode goes, so a buffer can be decoded once only. layout_flags and
// screen_extent are written as soon as the picture header is accepted, even
// when a later tile fails. On failure target is left as it was.
Status DecodePicture(std::span<std::uint8_t> stream, Bitmap& target, std::uint8_t& layout_flags,
                     std::int32_t& screen_extent);

// The facts of a picture header, read without touching the stream.
struct PictureFacts {
  PictureHeader header;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int32_t screen_extent = 0;
};
Status DescribePicture(std::span<const std::uint8_t> stream, PictureFacts& facts);

// The facts in one line: size, depth, tiles, palette, strip and screen area.
std::string FactsText(const PictureFacts& facts);

}  // namespace velkaron
