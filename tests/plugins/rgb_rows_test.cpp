// The plugins' row turning: in place it gives what the copy gives, for
// widths that end inside and outside a four-pixel step and for an odd
// height, whose middle row stays where it is.

#include "plugins/rgb_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/types/bitmap.h"

namespace velkaron::plugins {
namespace {

TEST(RgbRows, TurningInPlaceGivesTheCopy) {
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {2, 3}, {5, 4}, {6, 7}, {7, 2}, {33, 5}, {320, 3}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    Bitmap picture;
    ASSERT_TRUE(Bitmap::Make(size.width, size.height, picture));
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        picture.SetPixel(x, y,
                         {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                          static_cast<std::uint8_t>(7 * x + 13 * y)});
      }
    }
    std::vector<std::uint8_t> copied(picture.Stride() * size.height);
    CopyRgbRows(picture, copied.data(), static_cast<std::ptrdiff_t>(picture.Stride()));
    TurnRgbRowsInPlace(picture);
    const auto block = picture.BottomUpRows();
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < 3 * size.width; ++x) {
        const std::size_t at = y * picture.Stride() + x;
        ASSERT_EQ(block[at], copied[at]) << "row " << y << " byte " << x;
      }
    }
    // Padding stays zero, as a BMP's rows need.
    for (std::size_t at = 0; at < block.size(); ++at) {
      if (at % picture.Stride() >= 3u * size.width) {
        ASSERT_EQ(block[at], 0) << at;
      }
    }
  }
}

}  // namespace
}  // namespace velkaron::plugins
