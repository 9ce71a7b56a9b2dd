/*
 * Tests the file list box and its four buttons. It covers which buttons are on for an empty list,
 * a list with no selection and a selected entry, and how a click or a key selects and loads the
 * preview. It also covers how clearing one entry or the whole list changes the stored paths, the
 * selection and the preview.
 */
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "form_fixture.h"

namespace velkaron {
namespace {

using Buttons = std::vector<bool>;  // SaveOneBtn, OneClearBtn, SaveAllBtn, ListClearBtn

// The same path can be listed twice. Adding selects nothing, so the index stays -1 and only Save
// All and Clear All turn on.
TEST_F(MainFormTest, ListStartsEmptyAndAddingEnablesSaveAllAndClearAll) {
  Start(/*system_japanese=*/true);
  EXPECT_EQ(ListButtons(), (Buttons{false, false, false, false}));
  const std::string a = WritePdb("a.pdb");
  ASSERT_TRUE(Drop({a, a}));
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{a, a}));
  EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"a.pdb", "a.pdb"}));
  EXPECT_EQ(form->FileListBox->ItemIndex(), -1);
  EXPECT_EQ(ListButtons(), (Buttons{false, false, true, true}));
}

TEST_F(MainFormTest, SelectingAnEntryShowsItsPictureAndEnablesSaveAndClear) {
  Start(/*system_japanese=*/true);
  ASSERT_TRUE(Drop({WritePdb("small.pdb", 160, 160), WriteBsv("wide.bsv", 320, 160)}));
  ClickEntry(1);
  EXPECT_EQ(form->FileListBox->ItemIndex(), 1);
  EXPECT_EQ(form->PreviewImage->Picture().Width(), 320);
  EXPECT_EQ(form->PreviewImage->Picture().Height(), 160);
  EXPECT_EQ(ListButtons(), (Buttons{true, true, true, true}));
  ClickEntry(0);
  EXPECT_EQ(form->PreviewImage->Picture().Width(), 160);
}

// The Down key moves from row 0 to row 1 and loads the 320-wide picture, as a click would.
TEST_F(MainFormTest, KeyboardSelectionLoadsLikeAClick) {
  Start(/*system_japanese=*/true);
  ASSERT_TRUE(Drop({WritePdb("small.pdb", 160, 160), WritePdb("wide.pdb", 320, 160)}));
  ClickEntry(0);
  QTest::keyClick(form->FileListBox, Qt::Key_Down);
  EXPECT_EQ(form->FileListBox->ItemIndex(), 1);
  EXPECT_EQ(form->PreviewImage->Picture().Width(), 320);
}

TEST_F(MainFormTest, ClickingTheSelectedEntryAgainReadsTheFileAfresh) {
  Start(/*system_japanese=*/true);
  const std::string path = WritePdb("shot.pdb", 160, 160);
  ASSERT_TRUE(Drop({path}));
  ClickEntry(0);
  // The file is rewritten under the same name, now 320 wide. Clicking the selected entry again
  // must read it afresh, not reuse the picture already shown.
  WritePdb("shot.pdb", 320, 160);
  ClickEntry(0);
  EXPECT_EQ(form->PreviewImage->Picture().Width(), 320);
}

TEST_F(MainFormTest, TheUserCannotTakeTheSelectionAway) {
  Start(/*system_japanese=*/true);
  ASSERT_TRUE(Drop({WritePdb("a.pdb"), WritePdb("b.pdb")}));
  ClickEntry(1);
  // In a usual list a Ctrl-click on the selected row would deselect it; here the selection stays.
  ClickEntry(1, Qt::ControlModifier);
  EXPECT_EQ(form->FileListBox->ItemIndex(), 1);
  // A click on the empty area below the two rows also leaves the selection, and shows no error.
  QTest::mouseClick(form->FileListBox->viewport(), Qt::LeftButton, {}, QPoint(100, 150));
  EXPECT_EQ(form->FileListBox->ItemIndex(), 1);
  EXPECT_TRUE(ui.ShownOf("error").empty());
}

TEST_F(MainFormTest, AnEntryThatNoLongerLoadsKeepsThePreviewAndOnlyEnablesClear) {
  Start(/*system_japanese=*/true);
  const std::string gone = WritePdb("gone.pdb", 320, 160);
  ASSERT_TRUE(Drop({WritePdb("good.pdb", 160, 160), gone}));
  ClickEntry(0);
  // After entry 0 is shown, entry 1's file is removed. Selecting it then fails to load: the old
  // preview stays, Save is off, Clear is on, and the entry stays listed.
  std::filesystem::remove(gone);
  ClickEntry(1);
  EXPECT_EQ(form->PreviewImage->Picture().Width(), 160);
  EXPECT_EQ(ListButtons(), (Buttons{false, true, true, true}));
  EXPECT_EQ(FilePaths().size(), 2u);
}

TEST_F(MainFormTest, AddingWhileAnEntryIsSelectedKeepsSelectionPreviewAndButtons) {
  Start(/*system_japanese=*/true);
  ASSERT_TRUE(Drop({WritePdb("a.pdb")}));
  ClickEntry(0);
  ASSERT_TRUE(Drop({WritePdb("b.pdb", 320, 160)}));
  EXPECT_EQ(form->FileListBox->ItemIndex(), 0);
  EXPECT_EQ(form->PreviewImage->Picture().Width(), 160);
  EXPECT_EQ(ListButtons(), (Buttons{true, true, true, true}));
}

TEST_F(MainFormTest, ClearRemovesTheSelectedEntryAndBlanksThePreview) {
  Start(/*system_japanese=*/true);
  const std::string a = WritePdb("a.pdb");
  const std::string b = WriteBsv("b.bsv");
  // a is listed twice. Clearing row 2 leaves {a, b}, so the entry is removed by its position, not
  // by its path.
  ASSERT_TRUE(Drop({a, b, a}));
  ClickEntry(2);
  QTest::mouseClick(form->OneClearBtn, Qt::LeftButton);
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"a.pdb", "b.bsv"}));
  EXPECT_EQ(form->FileListBox->ItemIndex(), -1);
  EXPECT_TRUE(form->PreviewImage->Picture().Empty());
  EXPECT_EQ(ListButtons(), (Buttons{false, false, true, true}));

  // Two more select-and-clear rounds empty the list, which turns all four buttons off without a
  // beep.
  ClickEntry(0);
  QTest::mouseClick(form->OneClearBtn, Qt::LeftButton);
  ClickEntry(0);
  QTest::mouseClick(form->OneClearBtn, Qt::LeftButton);
  EXPECT_TRUE(FilePaths().empty());
  EXPECT_EQ(form->FileListBox->count(), 0);
  EXPECT_EQ(ListButtons(), (Buttons{false, false, false, false}));
  EXPECT_TRUE(ui.beeps.empty());
}

TEST_F(MainFormTest, ClearWithoutASelectionOnlyBeeps) {
  Start(/*system_japanese=*/true);
  ASSERT_TRUE(Drop({WritePdb("a.pdb")}));
  // The handler is called directly because the disabled button would ignore a click; with no
  // selection it only beeps.
  form->OneClearBtnClick();
  EXPECT_EQ(ui.beeps, std::vector<BeepKind>{BeepKind::kDefault});
  EXPECT_EQ(FilePaths().size(), 1u);
}

TEST_F(MainFormTest, ClearAllWarnsInTheInterfaceLanguageAndClearsOnlyOnOk) {
  for (const bool japanese : {true, false}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    ui = ScriptedUiServices();
    Start(japanese);
    ASSERT_TRUE(Drop({WritePdb("a.pdb"), WritePdb("b.pdb")}));
    ClickEntry(1);

    // Cancel leaves the list, the selection and all four buttons as they were.
    ui.answers = {DialogAnswer::kCancel};
    QTest::mouseClick(form->ListClearBtn, Qt::LeftButton);
    EXPECT_EQ(FilePaths().size(), 2u);
    EXPECT_EQ(form->FileListBox->ItemIndex(), 1);
    EXPECT_EQ(ListButtons(), (Buttons{true, true, true, true}));

    ui.answers = {DialogAnswer::kOk};
    QTest::mouseClick(form->ListClearBtn, Qt::LeftButton);
    EXPECT_TRUE(FilePaths().empty());
    EXPECT_EQ(form->FileListBox->count(), 0);
    EXPECT_EQ(ListButtons(), (Buttons{false, false, false, false}));
    EXPECT_EQ(form->PreviewImage->Picture().Width(), 160);  // the last picture stays in view

    // Each warning dialog comes with a warning beep, whether it is cancelled or accepted.
    EXPECT_EQ(ui.beeps, (std::vector<BeepKind>{BeepKind::kWarning, BeepKind::kWarning}));
    const auto warnings = ui.ShownOf("warning");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].text,
              japanese ? "この操作を続けると、ファイルリストがクリアされます。"
                       : "A file list will be cleared if this operation is continued.");
    EXPECT_TRUE(ui.ShownOf("error").empty());
  }
}

}  // namespace
}  // namespace velkaron
