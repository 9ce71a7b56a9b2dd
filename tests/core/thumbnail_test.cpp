#include "core/export/thumbnail.h"

#include <gtest/gtest.h>

#include "capture_builder.h"

namespace velkaron {
namespace {

TEST(FitIntoBox, KeepsPicturesThatFitAndShrinksLargerOnesKeepingTheirShape) {
  struct Case {
    PixelSize picture;
    PixelSize shown;
  };
  const PixelSize box{320, 480};
  const Case cases[] = {
      {{160, 160}, {160, 160}},  // fits: own size, never enlarged
      {{320, 480}, {320, 480}},  // exactly the box
      {{0, 0}, {0, 0}},          // nothing to draw
      {{640, 960}, {320, 480}},  // halved
      {{1000, 200}, {320, 64}},  // wide: width fits first
      {{400, 481}, {320, 384}},  // taller than wide, then too wide: width decides
      {{321, 100}, {320, 99}},   // 320 * 100 / 321 = 99.68, truncated
      {{100, 1000}, {48, 480}},  // tall: height fits first
      {{333, 999}, {160, 480}},  // 480 * 333 / 999 = 160 exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitIntoBox(c.picture, box), c.shown) << c.picture.width << " x " << c.picture.height;
  }
}

TEST(ShrinkToFit, LongerSideFitsAndAspectIsKept) {
  struct Case {
    int width, height, max_side, to_width, to_height;
  };
  const Case cases[] = {
      {320, 480, 128, 85, 128},  {480, 320, 128, 128, 85},
      {320, 320, 256, 256, 256}, {160, 160, 256, 160, 160},  // never enlarged
      {160, 160, 160, 160, 160}, {1000, 1, 10, 10, 1},
      {1, 1000, 10, 1, 10},      {3, 2, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const Bitmap picture = fixtures::TestCard(c.width, c.height);
    Bitmap shrunk;
    ASSERT_TRUE(ShrinkToFit(picture, c.max_side, shrunk).ok());
    EXPECT_EQ(shrunk.Width(), c.to_width) << c.width << " x " << c.height << " in " << c.max_side;
    EXPECT_EQ(shrunk.Height(), c.to_height) << c.width << " x " << c.height << " in " << c.max_side;
    if (c.to_width == c.width && c.to_height == c.height) {
      EXPECT_TRUE(shrunk == picture);
    }
  }
  Bitmap shrunk;
  EXPECT_FALSE(ShrinkToFit(fixtures::TestCard(4, 4), 0, shrunk).ok());
}

TEST(ShrinkToFit, EachPixelIsTheRoundedMeanOfWhatItCovers) {
  // 6 x 3 into 2 x 1: each new pixel covers a 3 x 3 block.
  Bitmap picture;
  ASSERT_TRUE(Bitmap::Make(6, 3, picture).ok());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      const auto v = static_cast<std::uint8_t>(x < 3 ? 10 * (y * 3 + x) : (x + y) % 2 * 255);
      picture.SetPixel(x, y, Rgb{v, static_cast<std::uint8_t>(255 - v), 7});
    }
  }
  Bitmap shrunk;
  ASSERT_TRUE(ShrinkToFit(picture, 2, shrunk).ok());
  ASSERT_EQ(shrunk.Width(), 2);
  ASSERT_EQ(shrunk.Height(), 1);
  // Left block: red 0, 10, ... 80, mean 40. Right block: red is 255 five
  // times in nine (141.67 rounds up), green four times (113.33 rounds down).
  EXPECT_EQ(shrunk.Pixel(0, 0), (Rgb{40, 215, 7}));
  EXPECT_EQ(shrunk.Pixel(1, 0), (Rgb{142, 113, 7}));

  // A band of 600 white rows: more than a 16-bit sum of bytes can hold.
  ASSERT_TRUE(Bitmap::Make(1, 600, picture).ok());
  for (int y = 0; y < 600; ++y)
    picture.SetPixel(0, y, Rgb{255, 255, static_cast<std::uint8_t>(y % 2 * 255)});
  ASSERT_TRUE(ShrinkToFit(picture, 1, shrunk).ok());
  EXPECT_EQ(shrunk.Pixel(0, 0), (Rgb{255, 255, 128}));
}

}  // namespace
}  // namespace velkaron
