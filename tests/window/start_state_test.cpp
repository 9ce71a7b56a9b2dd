/*
 * Checks the main window's first state on a Japanese system against a table of design values, plus
 * some visual arrangements. kControls gives each control's object name, position, size, fixed
 * caption, enabled and visible flags and font pixel size. The main test finds each control by
 * name, then checks the language captions in kLanguageCaptions against their Japanese text.
 * Further tests cover the resolved font family, the shadowed hint label pairs, the application
 * folder derived from the executable path, and the exit button.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "captions.h"
#include "form_fixture.h"

namespace velkaron {
namespace {

struct ExpectedControl {
  const char* name;
  // A zero width skips the size check, since self-sizing labels change size with their caption.
  int left, top, width, height;  // width 0: the control sizes itself to its text
  const char* caption;           // nullptr: a language caption (checked below) or none fixed
  bool enabled;
  bool visible;
  // Compared with QFont::pixelSize, so it is a size in pixels, not in points.
  int font_pixels;
};

// The window as it first appears on a Japanese system.
const ExpectedControl kControls[] = {
    {"Image1", 18, 15, 320, 480, "", true, true, 12},
    {"Shape1", 17, 14, 322, 482, "", false, true, 12},
    {"SaveOneBtn", 351, 447, 166, 22, nullptr, false, true, 12},
    {"SaveAllBtn", 351, 474, 166, 22, nullptr, false, true, 12},
    {"LcPreviewLabel", 127, 1, 92, 12, nullptr, true, true, 12},
    {"LcFilelistLabel", 444, 1, 158, 12, nullptr, true, true, 12},
    {"ListClearBtn", 347, 186, 72, 22, nullptr, false, true, 12},
    {"LcCurSaveFolderLabel", 350, 354, 0, 0, nullptr, true, true, 11},
    {"SpeedButton4", 666, 369, 20, 22, "...", true, true, 12},
    {"LcJpMemo2Label", 3, 503, 0, 0, nullptr, true, true, 13},
    {"LcJpMemo1Label", 2, 502, 0, 0, nullptr, true, true, 13},
    {"OneClearBtn", 423, 186, 64, 22, nullptr, false, true, 12},
    {"SpeedButton1", 633, -1, 62, 15, "About...", true, true, 12},
    {"LcOptionLabel", 350, 408, 0, 0, nullptr, true, true, 11},
    {"LcOneTouchCollLabel", 350, 217, 0, 0, nullptr, true, true, 11},
    {"AddCollectListBtn", 473, 212, 98, 19, nullptr, true, true, 11},
    {"CollectBtn", 405, 256, 231, 22, nullptr, false, true, 12},
    {"DeleteCollectListBtn", 572, 212, 119, 19, nullptr, false, true, 11},
    {"LcEnMemo2Label", 20, 497, 523, 33, nullptr, true, false, 13},
    {"LcEnMemo1Label", 19, 496, 523, 33, nullptr, true, false, 13},
    {"ListBox1", 347, 14, 329, 170, "", true, true, 12},
    {"ExitBtn", 636, 491, 62, 25, nullptr, true, true, 12},
    {"Edit1", 408, 370, 254, 20, nullptr, true, true, 12},  // the output folder read at start
    {"SaveAfterClearCB", 521, 445, 172, 17, nullptr, true, true, 12},
    {"GroupBox1", 409, 395, 253, 47, "", true, true, 12},
    {"Bevel1", 165, 8, 18, 18, "", true, true, 12},
    {"FrameColorShape", 167, 10, 15, 15, "", true, true, 12},
    {"SaveOnFrameCB", 4, 10, 97, 17, nullptr, true, true, 11},
    {"FrameWithinCB", 103, 9, 56, 17, nullptr, true, true, 11},
    {"SaveOnScrOnlyCB", 4, 26, 139, 17, nullptr, true, true, 11},
    {"ComboBox1", 405, 232, 287, 20, "", true, true, 12},
    {"SaveAfterDeleteCB", 521, 462, 171, 17, nullptr, true, true, 12},
};

// Labels, any QAbstractButton (push and tool buttons and check boxes), line edits and group boxes
// give their visible text. Any other widget, such as the image or a shape, gives an empty string,
// which matches the table's "" captions.
QString CaptionOf(const QWidget* control) {
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
  return QString();
}

TEST_F(MainFormTest, EveryControlStartsWhereWithWhatAndHowTheWindowDesignSays) {
  Start(/*system_japanese=*/true);
  for (const ExpectedControl& expected : kControls) {
    SCOPED_TRACE(expected.name);
    // ASSERT_NE returns from the whole test body, so a control missing by name stops the remaining
    // checks.
    const auto* control = form->findChild<QWidget*>(expected.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->pos(), QPoint(expected.left, expected.top));
    if (expected.width > 0) {
      EXPECT_EQ(control->size(), QSize(expected.width, expected.height));
    }
    if (expected.caption) {
      EXPECT_EQ(CaptionOf(control).toStdString(), expected.caption);
    }
    EXPECT_EQ(control->isEnabled(), expected.enabled);
    // isHidden reads the control's own hidden flag, which does not depend on whether the window
    // itself is on screen, as isVisible would.
    EXPECT_EQ(!control->isHidden(), expected.visible);
    EXPECT_EQ(control->font().pixelSize(), expected.font_pixels);
  }
  for (const CaptionPair& pair : kLanguageCaptions) {
    EXPECT_EQ(CaptionOf(form->findChild<QWidget*>(pair.control)).toStdString(), pair.japanese)
        << pair.control;
  }
  EXPECT_EQ(form->windowTitle(), "Velkaron");
  // Equal minimum and maximum sizes fix the window at 700 by 524.
  EXPECT_EQ(form->minimumSize(), QSize(700, 524));
  EXPECT_EQ(form->maximumSize(), QSize(700, 524));
  EXPECT_EQ(form->OutputFolderEdit->text().toStdString(), AppFolder());
  EXPECT_EQ(form->FileListBox->count(), 0);
  EXPECT_EQ(form->CollectFolderCombo->count(), 0);
  for (QCheckBox* box : form->findChildren<QCheckBox*>()) EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(form->FrameColorShape->BrushColour(), QColor(Qt::black));
  EXPECT_EQ(form->SavePictureDialog.filter, kBitmapFilter);
  EXPECT_EQ(form->SavePictureDialog.default_extension, "bmp");
}

TEST_F(MainFormTest, RequestedFontsAreShownWithTheInstalledJapaneseFont) {
  Start(/*system_japanese=*/true);
  // QFontInfo reports the family actually resolved, so this checks which installed font is used,
  // not which one was requested.
  EXPECT_EQ(QFontInfo(form->FileListBox->font()).family(), "IPAPGothic");
  EXPECT_EQ(QFontInfo(form->LcEnMemo1Label->font()).family(), "IPAPGothic");
}

// In each hint pair the white copy sits one pixel right and down of the purple one, with the same
// text. It comes earlier among the children, so Qt paints it first and the purple text lies over
// it as a shadow.
TEST_F(MainFormTest, EachHintPairHasItsWhiteCopyBelowAndRightOfThePurpleOne) {
  Start(/*system_japanese=*/true);
  const QObjectList& stacking = form->children();
  for (auto [white, purple] : {std::pair{form->LcJpMemo2Label, form->LcJpMemo1Label},
                               std::pair{form->LcEnMemo2Label, form->LcEnMemo1Label}}) {
    EXPECT_EQ(white->geometry(), purple->geometry().translated(1, 1));
    EXPECT_EQ(white->text(), purple->text());
    EXPECT_EQ(white->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(purple->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    EXPECT_LT(stacking.indexOf(white), stacking.indexOf(purple));  // drawn first
  }
}

TEST_F(MainFormTest, AppFolderIsTheExecutablesFolder) {
  // The window writes its settings into its folder when it closes, so these
  // stay inside the test's folder; AppFolderOf's own tests cover the root.
  const std::pair<std::string, std::string> cases[] = {
      {(folder / "velkaron").string(), folder.string()},
      {(folder / "道具" / "velkaron").string(), (folder / "道具").string()},
  };
  for (const auto& [executable, expected] : cases) {
    // executable_path is set before each Start, so AppFolder is derived from it, here including a
    // folder with a non-ASCII name.
    executable_path = executable;
    Start(/*system_japanese=*/false);
    EXPECT_EQ(AppFolder(), expected) << executable;
  }
}

TEST_F(MainFormTest, ExitButtonClosesTheWindow) {
  Start(/*system_japanese=*/true);
  form->ExitBtn->click();
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace velkaron
