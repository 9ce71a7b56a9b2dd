#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/types/status.h"

namespace velkaron {

// Largest picture we agree to make: at most 32767 pixels across or down and
// at most 64 megapixels in all.
inline constexpr std::int64_t kMaxBitmapSide = 32767;
inline constexpr std::int64_t kMaxBitmapPixels = 64LL * 1024 * 1024;

// Checked dimensions of a 24-bit bitmap. MeasureBitmap is the one place that
// multiplies sizes; everything else takes its figures from here.
struct BitmapLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::size_t stride = 0;  // bytes per row, 3 * width rounded up to 4
  std::size_t bytes = 0;   // stride * height
};
Status MeasureBitmap(std::int64_t width, std::int64_t height, BitmapLayout& layout);

// A width and a height in pixels.
struct PixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The size a picture takes in a box: its own size when it fits, else
// scaled down to fit with its aspect ratio kept and the sizes truncated.
// Pictures are never enlarged.
PixelSize FitIntoBox(PixelSize picture, PixelSize box);

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Left, top, right, bottom; right and bottom exclusive.
struct Rect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
};

// A 24-bit picture: rows of blue, green, red bytes, each row padded with zero
// bytes to a multiple of four. Rows are kept bottom-up, as a BMP file stores
// them, so the pixel block can be written out in one piece.
class Bitmap {
 public:
  Bitmap() = default;

  // Makes a white bitmap of the given size; fails when it is too large.
  static Status Make(std::int64_t width, std::int64_t height, Bitmap& out);

  std::int32_t Width() const { return layout_.width; }
  std::int32_t Height() const { return layout_.height; }
  std::size_t Stride() const { return layout_.stride; }
  bool Empty() const { return layout_.width == 0 || layout_.height == 0; }

  // Pixel memory of row y (0 is the top row).
  std::uint8_t* ScanLine(std::int32_t y) {
    return pixels_.data() + (layout_.height - 1 - y) * layout_.stride;
  }
  const std::uint8_t* ScanLine(std::int32_t y) const {
    return pixels_.data() + (layout_.height - 1 - y) * layout_.stride;
  }

  Rgb Pixel(std::int32_t x, std::int32_t y) const;
  void SetPixel(std::int32_t x, std::int32_t y, Rgb colour);

  // The pixel block in file order: bottom row first, rows padded.
  std::span<const std::uint8_t> BottomUpRows() const { return pixels_; }

  // Changes the size keeping the top-left pixels; new pixels are white.
  Status SetSize(std::int64_t width, std::int64_t height);

  // Copies src_rect of src onto dst_rect of this bitmap at the same size
  // (the smaller of the two rectangles), clipped to both bitmaps. src may be
  // this bitmap; overlapping bands come out as if the source had been copied
  // out first.
  void CopyRect(const Rect& dst_rect, const Bitmap& src, const Rect& src_rect);

  void FillRect(const Rect& rect, Rgb colour);

  friend bool operator==(const Bitmap& a, const Bitmap& b) {
    return a.layout_.width == b.layout_.width && a.layout_.height == b.layout_.height &&
           a.pixels_ == b.pixels_;
  }

 private:
  BitmapLayout layout_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace velkaron
