/*
 * Tests the choice of interface language and its effect on layout. Captions and hint labels follow
 * the system language, and Ctrl held at start swaps that choice. For each case the test compares
 * every entry of kLanguageCaptions with the expected language and checks which hint pair is
 * visible. Another test checks that self-sizing labels keep their left edge at 350 while fixed
 * ones keep their box.
 */
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "captions.h"
#include "form_fixture.h"

namespace velkaron {
namespace {

constexpr const char* kJapaneseHint =
    "画像を確認/変換保存したい「.PDB」ファイルをウインドウ上にドラッグ＆ドロップしてください。"
    "リストに追加されます。";
constexpr const char* kEnglishHint =
    "'Please drag and drop \".PDB\" file which wants to carry out check/conversion preservation "
    "of the picture on a window. It is added to a list.";

// Labels give their text; every other control is read as a button.
std::string CaptionOf(const QWidget* control) {
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text().toStdString();
  return qobject_cast<const QAbstractButton*>(control)->text().toStdString();
}

TEST_F(MainFormTest, LanguageFollowsTheSystemAndIsSwappedByCtrlHeldAtStart) {
  struct Case {
    bool system_japanese;
    bool ctrl_held;
    bool japanese;
  };
  // The four cases show that the language is the system's choice flipped when Ctrl is held, like
  // an exclusive or.
  for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false},
                       Case{false, true, true}}) {
    SCOPED_TRACE(testing::Message()
                 << "system Japanese " << c.system_japanese << ", Ctrl " << c.ctrl_held);
    Start(c.system_japanese, c.ctrl_held);
    EXPECT_EQ(JapaneseUi(), c.japanese);
    for (const CaptionPair& pair : kLanguageCaptions) {
      EXPECT_EQ(CaptionOf(form->findChild<QWidget*>(pair.control)),
                c.japanese ? pair.japanese : pair.english)
          << pair.control;
    }
    EXPECT_EQ(!form->LcJpMemo1Label->isHidden(), c.japanese);
    EXPECT_EQ(!form->LcJpMemo2Label->isHidden(), c.japanese);
    EXPECT_EQ(!form->LcEnMemo1Label->isHidden(), !c.japanese);
    EXPECT_EQ(!form->LcEnMemo2Label->isHidden(), !c.japanese);
    // Both hint texts are set whatever the language, and only which pair is hidden changes.
    EXPECT_EQ(form->LcJpMemo1Label->text().toStdString(), kJapaneseHint);
    EXPECT_EQ(form->LcEnMemo1Label->text().toStdString(), kEnglishHint);
    // Texts that both languages share.
    EXPECT_EQ(form->windowTitle(), "Velkaron");
    EXPECT_EQ(form->AboutBtn->text(), "About...");
    EXPECT_EQ(form->OutputFolderBtn->text(), "...");
    EXPECT_EQ(form->SavePictureDialog.filter, kBitmapFilter);
  }
}

TEST_F(MainFormTest, SelfSizingLabelsGrowFromTheirLeftEdgeAndFixedOnesKeepTheirBox) {
  Start(/*system_japanese=*/true);
  // The width is measured on a Japanese start before a second Start replaces the form with an
  // English one.
  const int japanese_width = form->LcOneTouchCollLabel->width();
  Start(/*system_japanese=*/false);
  for (QLabel* label : {static_cast<QLabel*>(form->LcOneTouchCollLabel),
                        static_cast<QLabel*>(form->LcCurSaveFolderLabel),
                        static_cast<QLabel*>(form->LcOptionLabel)}) {
    EXPECT_EQ(label->x(), 350) << label->objectName().toStdString();
    // Self-sizing labels take exactly their size hint's width, so the English caption gives a
    // different width than the Japanese one.
    EXPECT_EQ(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
  }
  EXPECT_NE(form->LcOneTouchCollLabel->width(), japanese_width);
  EXPECT_EQ(form->LcPreviewLabel->geometry(), QRect(127, 1, 92, 12));
  EXPECT_EQ(form->LcFilelistLabel->geometry(), QRect(444, 1, 158, 12));
  EXPECT_EQ(form->LcEnMemo1Label->geometry(), QRect(19, 496, 523, 33));
}

}  // namespace
}  // namespace velkaron
