#include "core/export/render.h"

#include "core/capture/picture_stream.h"
#include "core/export/bmp_file.h"

namespace velkaron {

Status CutToScreenArea(Bitmap& picture, std::uint8_t layout_flags, std::int32_t screen_extent) {
  // An extent of zero or less only comes from a strip as wide as the
  // picture; there is no screen area to keep, so nothing is cut.
  if (screen_extent <= 0) return Status::Ok();
  const std::int64_t extent = screen_extent;
  const std::int64_t width = picture.Width();
  const std::int64_t height = picture.Height();
  if (layout_flags & kSideStrip) {
    if (extent >= width) return Status::Ok();
    if (layout_flags & kStripFirst) {
      picture.CopyRect(Rect{0, 0, extent, height}, picture, Rect{width - extent, 0, width, height});
    }
    return picture.SetSize(extent, height);
  }
  if (extent >= height) return Status::Ok();
  return picture.SetSize(width, extent);
}

namespace {

// A border one pixel wide along the inner edge of rect.
void FrameRect(Bitmap& bitmap, const Rect& rect, Rgb colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  bitmap.FillRect(Rect{rect.left, rect.top, rect.right, rect.top + 1}, colour);
  bitmap.FillRect(Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
  bitmap.FillRect(Rect{rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
  bitmap.FillRect(Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

}  // namespace

Status MakeFramedCopy(const Bitmap& picture, bool within, Rgb colour, Bitmap& framed) {
  const std::int64_t width = picture.Width();
  const std::int64_t height = picture.Height();
  const std::int64_t offset = within ? 0 : 1;
  const Rect frame{0, 0, width + 2 * offset, height + 2 * offset};
  Bitmap copy;
  if (Status s = Bitmap::Make(frame.right, frame.bottom, copy); !s) return s;
  copy.CopyRect(Rect{offset, offset, offset + width, offset + height}, picture,
                Rect{0, 0, width, height});
  FrameRect(copy, frame, colour);
  framed = std::move(copy);
  return Status::Ok();
}

}  // namespace velkaron
