/*
 * Lays out and edits 24-bit pictures held as padded rows of bytes, and fits picture sizes into a
 * box. MeasureBitmap checks a size against the limits and derives stride and byte count; Make
 * builds a white picture of that layout, and SetSize builds one through Make and carries the old
 * pixels over with CopyRect. Each pixel takes three bytes, blue first.
 */
#include "core/types/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace velkaron {

Status MeasureBitmap(std::int64_t width, std::int64_t height, BitmapLayout& layout) {
  if (width < 0 || height < 0) {
    return Status::Fail(Problem::kNegativePictureSize, {.first = width, .second = height});
  }
  if (width > kMaxBitmapSide || height > kMaxBitmapSide) {
    return Status::Fail(Problem::kPictureTooWide,
                        {.first = width, .second = height, .limit = kMaxBitmapSide});
  }
  if (width * height > kMaxBitmapPixels) {
    return Status::Fail(Problem::kPictureTooManyPixels,
                        {.first = width, .second = height, .limit = kMaxBitmapPixels});
  }
  layout.width = static_cast<std::int32_t>(width);
  layout.height = static_cast<std::int32_t>(height);
  // Three bytes a pixel, rounded up to a multiple of four: a width of 5 gives 15 bytes, and (15 +
  // 3) & ~3 = 16.
  layout.stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  layout.bytes = layout.stride * static_cast<std::size_t>(height);
  return Status::Ok();
}

Status Bitmap::Make(std::int64_t width, std::int64_t height, Bitmap& out) {
  BitmapLayout layout;
  if (Status s = MeasureBitmap(width, height, layout); !s) return s;
  std::vector<std::uint8_t> pixels;
  try {
    // Every byte 0xFF makes each pixel white; on any failure out is left as it was.
    pixels.assign(layout.bytes, 0xFF);
  } catch (const std::bad_alloc&) {
    return Status::Fail(Problem::kOutOfMemory, {.name = "picture"});
  }
  // White pixels, zero padding.
  const std::size_t pixel_bytes = static_cast<std::size_t>(layout.width) * 3;
  if (pixel_bytes != layout.stride) {
    for (std::int32_t y = 0; y < layout.height; ++y) {
      std::memset(pixels.data() + y * layout.stride + pixel_bytes, 0, layout.stride - pixel_bytes);
    }
  }
  out.layout_ = layout;
  out.pixels_ = std::move(pixels);
  return Status::Ok();
}

Rgb Bitmap::Pixel(std::int32_t x, std::int32_t y) const {
  const std::uint8_t* p = ScanLine(y) + 3 * static_cast<std::size_t>(x);
  return Rgb{p[2], p[1], p[0]};
}

void Bitmap::SetPixel(std::int32_t x, std::int32_t y, Rgb colour) {
  std::uint8_t* p = ScanLine(y) + 3 * static_cast<std::size_t>(x);
  p[0] = colour.blue;
  p[1] = colour.green;
  p[2] = colour.red;
}

Status Bitmap::SetSize(std::int64_t width, std::int64_t height) {
  // An equal size returns at once and keeps the pixels; any other size builds a new picture first,
  // so this one stays untouched if that fails.
  if (width == layout_.width && height == layout_.height) return Status::Ok();
  Bitmap resized;
  if (Status s = Make(width, height, resized); !s) return s;
  // The area both sizes share keeps its pixels, since CopyRect clips to both bitmaps; what the old
  // picture lacks stays white.
  resized.CopyRect(Rect{0, 0, width, height}, *this, Rect{0, 0, width, height});
  *this = std::move(resized);
  return Status::Ok();
}

void Bitmap::CopyRect(const Rect& dst_rect, const Bitmap& src, const Rect& src_rect) {
  std::int64_t width = std::min(dst_rect.right - dst_rect.left, src_rect.right - src_rect.left);
  std::int64_t height = std::min(dst_rect.bottom - dst_rect.top, src_rect.bottom - src_rect.top);
  std::int64_t dx = dst_rect.left, dy = dst_rect.top, sx = src_rect.left, sy = src_rect.top;
  // Clip the shared rectangle to both bitmaps, moving both origins together.
  const auto clip_low = [&](std::int64_t& a, std::int64_t& b, std::int64_t& size) {
    // Moves both origins by the most either lies below zero: a destination left of -2 and a source
    // left of 0 with width 10 give dx 0, sx 2, width 8.
    const std::int64_t cut = std::max({std::int64_t{0}, -a, -b});
    a += cut;
    b += cut;
    size -= cut;
  };
  clip_low(dx, sx, width);
  clip_low(dy, sy, height);
  // Then the far edges; an empty or negative result copies nothing.
  width = std::min({width, std::int64_t{Width()} - dx, std::int64_t{src.Width()} - sx});
  height = std::min({height, std::int64_t{Height()} - dy, std::int64_t{src.Height()} - sy});
  if (width <= 0 || height <= 0) return;

  const std::size_t bytes = static_cast<std::size_t>(width) * 3;
  const auto copy_row = [&](std::int64_t r) {
    std::memmove(ScanLine(static_cast<std::int32_t>(dy + r)) + dx * 3,
                 src.ScanLine(static_cast<std::int32_t>(sy + r)) + sx * 3, bytes);
  };
  // Within one bitmap, walk the rows so that no source row is overwritten
  // before it has been read; memmove takes care of overlap inside a row.
  if (&src == this && dy > sy) {
    // Bottom up when the destination lies lower in the same bitmap.
    for (std::int64_t r = height - 1; r >= 0; --r) copy_row(r);
  } else {
    for (std::int64_t r = 0; r < height; ++r) copy_row(r);
  }
}

void Bitmap::FillRect(const Rect& rect, Rgb colour) {
  // Clipped to the bitmap; a rectangle with right at or before left paints nothing.
  const std::int64_t left = std::max<std::int64_t>(rect.left, 0);
  const std::int64_t top = std::max<std::int64_t>(rect.top, 0);
  const std::int64_t right = std::min<std::int64_t>(rect.right, Width());
  const std::int64_t bottom = std::min<std::int64_t>(rect.bottom, Height());
  for (std::int64_t y = top; y < bottom; ++y) {
    std::uint8_t* p = ScanLine(static_cast<std::int32_t>(y)) + left * 3;
    for (std::int64_t x = left; x < right; ++x, p += 3) {
      p[0] = colour.blue;
      p[1] = colour.green;
      p[2] = colour.red;
    }
  }
}

PixelSize FitIntoBox(PixelSize picture, PixelSize box) {
  // A picture that already fits, or any size of zero or less, comes back unchanged; pictures only
  // shrink.
  if (picture.width <= box.width && picture.height <= box.height) return picture;
  if (picture.width <= 0 || picture.height <= 0 || box.width <= 0 || box.height <= 0) {
    return picture;
  }
  // Fit the longer side first; if the other side then overflows, fit that
  // one instead. Integer division truncates like the sizes must.
  const std::int64_t w = picture.width, h = picture.height;
  std::int64_t fit_w, fit_h;
  if (w > h) {
    fit_w = box.width;
    // For 400 by 300 into 100 by 50 this gives 100 by 75; the height overflows, so it is fitted
    // instead: 50 * 400 / 300 = 66, giving 66 by 50.
    fit_h = box.width * h / w;
    if (fit_h > box.height) {
      fit_h = box.height;
      fit_w = box.height * w / h;
    }
  } else {
    fit_h = box.height;
    fit_w = box.height * w / h;
    if (fit_w > box.width) {
      fit_w = box.width;
      fit_h = box.width * h / w;
    }
  }
  return {fit_w, fit_h};
}

}  // namespace velkaron
