/*
 * Tests how the preview paints a capture: a small picture at its own size from the top-left
 * corner, a larger one scaled down to fit with its proportions kept, and the one-pixel black frame
 * around the preview, which does not take clicks.
 */
#include <QImage>

#include "capture_builder.h"
#include "form_fixture.h"

namespace velkaron {
namespace {

// The colour the preview should show for the picture's pixel at (x, y).
QColor Expected(const Bitmap& picture, int x, int y) {
  const Rgb pixel = picture.Pixel(x, y);
  return QColor(pixel.red, pixel.green, pixel.blue);
}

TEST_F(MainFormTest, ASmallPictureIsDrawnAtItsOwnSizeFromTheTopLeft) {
  Start(/*system_japanese=*/true);
  ASSERT_TRUE(Drop({WritePdb("card.pdb", 160, 160)}));
  ClickEntry(0);
  const Bitmap& picture = form->PreviewImage->Picture();
  const QImage shown = form->PreviewImage->grab().toImage();
  // The preview area is 320 by 480.
  ASSERT_EQ(shown.size(), QSize(320, 480));
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 160; ++x) {
      ASSERT_EQ(shown.pixelColor(x, y), Expected(picture, x, y)) << x << ", " << y;
    }
  }
  const QColor background = form->palette().color(QPalette::Window);
  // The pixels just past the picture's right and bottom edges show the window background, so the
  // picture is not stretched.
  EXPECT_EQ(shown.pixelColor(160, 10), background);
  EXPECT_EQ(shown.pixelColor(10, 160), background);
}

TEST_F(MainFormTest, ALargerPictureIsShrunkToFitWithItsProportionsKept) {
  Start(/*system_japanese=*/true);
  ASSERT_TRUE(Drop({WritePdb("wide.pdb", 960, 320)}));
  ClickEntry(0);
  const QImage shown = form->PreviewImage->grab().toImage();
  // 960 x 320 becomes 320 x 106: the red mark top left, the blue one at the
  // bottom right of the drawn area, nothing below it.
  const auto decoded = [](Rgb colour) {
    // The expected colour goes through RGB565 and back, since the capture stores its pixels in
    // that form.
    const Rgb shown = fixtures::Expand565(fixtures::Rgb565(colour));
    return QColor(shown.red, shown.green, shown.blue);
  };
  EXPECT_EQ(shown.pixelColor(1, 1), decoded({255, 0, 0}));
  // The blue mark is at the bottom right of the 320 by 106 area drawn.
  EXPECT_EQ(shown.pixelColor(318, 104), decoded({0, 0, 255}));
  // Row 106, just below the drawn area, is background.
  EXPECT_EQ(shown.pixelColor(100, 106), form->palette().color(QPalette::Window));
}

TEST_F(MainFormTest, PreviewIsFramedOnePixelOutsideAndTheFrameTakesNoClicks) {
  Start(/*system_japanese=*/true);
  EXPECT_EQ(form->PreviewEdge->geometry(), form->PreviewImage->geometry().adjusted(-1, -1, 1, 1));
  const QImage frame = form->PreviewEdge->grab().toImage();
  EXPECT_EQ(frame.pixelColor(0, 0), QColor(Qt::black));
  // (321, 481) is the bottom-right pixel of the 322 by 482 frame.
  EXPECT_EQ(frame.pixelColor(321, 481), QColor(Qt::black));
  EXPECT_EQ(frame.pixelColor(1, 1), form->palette().color(QPalette::Window));
  // The frame is not what childAt returns at this point.
  EXPECT_NE(form->childAt(17, 14), form->PreviewEdge);
}

}  // namespace
}  // namespace velkaron
