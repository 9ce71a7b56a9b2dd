/*
 * Opens the About box from the main form in each interface language and checks its geometry,
 * frameless window flags, indexed picture and credit labels, and which clicks close it.
 * WithAboutOpen queues its check on a zero-delay timer before clicking "About...". The check
 * therefore runs while the box is open, and the click returns only after the box has closed and
 * been destroyed.
 */
#include "window/about.h"

#include <QFrame>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "form_fixture.h"
#include "window/controls.h"

namespace velkaron {
namespace {

// A left click where the user would click: on the topmost control there.
void ClickAt(QWidget* window, QPoint point) {
  // childAt gives the topmost child under the point, or null over the window's own background. In
  // that case the window takes the click, at the point mapped into the target's coordinates.
  QWidget* target = window->childAt(point);
  if (!target) target = window;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, point));
}

class AboutTest : public MainFormTest {
 protected:
  // Clicks "About..." and runs check while the box is open; the box is
  // closed afterwards if check left it open. Returns whether it was.
  bool WithAboutOpen(const std::function<void(AboutBox&)>& check) {
    bool left_open = false;
    QTimer::singleShot(0, [&] {
      auto* about = form->findChild<AboutBox*>();
      if (!about) {
        ADD_FAILURE() << "no About box";
        return;
      }
      check(*about);
      left_open = about->isVisible();
      if (left_open) about->reject();
    });
    QTest::mouseClick(form->AboutBtn, Qt::LeftButton);
    EXPECT_EQ(form->findChild<AboutBox*>(), nullptr);  // destroyed after closing
    return left_open;
  }
};

TEST_F(AboutTest, BoxShowsOurPictureAndTheCreditLineInTheInterfaceLanguage) {
  for (const bool japanese : {true, false}) {
    Start(japanese);
    WithAboutOpen([&](AboutBox& about) {
      EXPECT_EQ(about.size(), QSize(324, 244));
      EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
      EXPECT_EQ(about.windowTitle(), "About");
      EXPECT_EQ(about.PictureLabel->geometry(), QRect(2, 2, 320, 240));
      // Our picture of 256 colours, shown at its own size.
      const QImage picture(":/velkaron/about.png");
      EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
      EXPECT_EQ(picture.size(), QSize(320, 240));
      EXPECT_TRUE(about.PictureLabel->pixmap().toImage().convertToFormat(QImage::Format_RGB32) ==
                  picture.convertToFormat(QImage::Format_RGB32));
      EXPECT_TRUE(about.NameLabel->text().contains("Palm"));
      EXPECT_EQ(about.NameLabel->text().contains("キャプチャー"), japanese);
      for (const QLabel* label : {about.NameLabel, about.RightsLabel}) {
        // right() is the last pixel column, so right() + 1 = 315 puts both labels' right edges at
        // the same x.
        EXPECT_EQ(label->geometry().right() + 1, 315);
        EXPECT_FALSE(label->text().isEmpty());
      }
    });
  }
}

// The picture covers 2..321 by 2..241, so (1, 1) and (323, 243) fall on the two-pixel border,
// which keeps the box open. (2, 2) and (321, 241) are the picture's own corner pixels, so they
// close it.
TEST_F(AboutTest, ClickOnTheEdgeKeepsItOpenAndOnThePictureOrTextsClosesIt) {
  Start(/*system_japanese=*/false);
  EXPECT_TRUE(WithAboutOpen([](AboutBox& about) {
    ClickAt(&about, QPoint(1, 1));
    ClickAt(&about, QPoint(323, 243));
  }));
  for (const QPoint point : {QPoint(2, 2), QPoint(160, 100), QPoint(321, 241)}) {
    EXPECT_FALSE(WithAboutOpen([&](AboutBox& about) { ClickAt(&about, point); })) << point.x();
  }
  EXPECT_FALSE(WithAboutOpen(
      [](AboutBox& about) { ClickAt(&about, about.NameLabel->geometry().center()); }));
  EXPECT_FALSE(WithAboutOpen(
      [](AboutBox& about) { ClickAt(&about, about.RightsLabel->geometry().center()); }));
}

}  // namespace
}  // namespace velkaron
