/*
 * Tests the form's single-save button against files and pictures made by the core loader and
 * writer in save_expectations. SaveOneTest builds a window listing two captures with the first one
 * selected. SaveOneAs queues one scripted save-dialog answer and clicks the button. The cases
 * cover no selection, the proposed name and cancel, the cut, frame, clear and delete options, PNG
 * chosen by extension, repeated cuts, a failed write, choosing the capture itself as the target,
 * and a clash with another listed capture.
 */
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "captions.h"
#include "form_fixture.h"
#include "png_reader.h"
#include "save_expectations.h"

namespace velkaron {
namespace {

using namespace save_expectations;
using Buttons = std::vector<bool>;  // SaveOneBtn, OneClearBtn, SaveAllBtn, ListClearBtn
using Paths = std::vector<std::string>;

const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};

class SaveOneTest : public MainFormTest {
 protected:
  // A started window listing a side-strip capture and a plain one, the
  // first selected, the output folder "out" made and shown in Edit1.
  void StartWithTwoEntries(bool japanese = false) {
    // A fresh ui drops the answers, requests and beeps left by an earlier loop iteration, because
    // the tests call this once per case.
    ui = ScriptedUiServices();
    Start(japanese);
    out = folder / "out";
    std::filesystem::create_directories(out);
    form->OutputFolderEdit->setText(QString::fromStdString(out.string()));
    shot = (folder / "shot.pdb").string();
    // A side-strip capture, so the cut visibly narrows the picture from 192 to 160 columns.
    WriteSideStripCapture(shot);
    other = WritePdb("other.pdb");
    ASSERT_TRUE(Drop({shot, other}));
    ClickEntry(0);
  }

  void SaveOneAs(const std::string& path) {
    // Answers are used in order, one for each dialog the click raises.
    ui.save_answers.push_back(path);
    QTest::mouseClick(form->SaveOneBtn, Qt::LeftButton);
  }

  void ExpectNothingShownBesidesTheSaveDialog() {
    EXPECT_TRUE(ui.ShownOf("message").empty());
    EXPECT_TRUE(ui.ShownOf("error").empty());
  }

  std::filesystem::path out;
  std::string shot;
  std::string other;
};

TEST_F(SaveOneTest, WithoutASelectionOnlyBeeps) {
  Start(/*system_japanese=*/false);
  ASSERT_TRUE(Drop({WritePdb("a.pdb")}));
  // No entry has been clicked, so this finds no selection. It beeps once and asks for no save
  // dialog.
  form->SaveOneBtnClick();
  EXPECT_EQ(ui.beeps, std::vector<BeepKind>{BeepKind::kDefault});
  EXPECT_TRUE(ui.ShownOf("save").empty());
}

TEST_F(SaveOneTest, OffersTheBmpNameInTheOutputFolderAndCancelChangesNothing) {
  struct Case {
    const char* source;
    const char* proposed;
  };
  const Case cases[] = {
      {"capture01.PDB", "capture01.BMP"}, {"noext", "noext.BMP"}, {"x.y.bsv", "x.y.BMP"}};
  for (const bool japanese : {true, false}) {
    StartWithTwoEntries(japanese);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.source) + (japanese ? " Japanese" : " English"));
      const std::string source =
          std::string(c.source).ends_with(".bsv") ? WriteBsv(c.source) : WritePdb(c.source);
      AddListEntry(source, c.source);
      ClickEntry(form->FileListBox->count() - 1);
      // nullopt plays a cancel, so the checks below show that nothing was written and the
      // selection and preview are unchanged.
      ui.save_answers.push_back(std::nullopt);
      QTest::mouseClick(form->SaveOneBtn, Qt::LeftButton);

      ASSERT_FALSE(ui.save_requests.empty());
      const SavePictureRequest& asked = ui.save_requests.back();
      EXPECT_EQ(asked.initial_folder, out.string());
      EXPECT_EQ(asked.file_name, c.proposed);
      EXPECT_EQ(asked.filter, kBitmapFilter);
      EXPECT_EQ(asked.default_extension, "bmp");
      EXPECT_TRUE(FileNamesIn(out).empty());
      EXPECT_EQ(form->FileListBox->ItemIndex(), form->FileListBox->count() - 1);
      EXPECT_EQ(form->PreviewImage->Picture(), ExpectedPreview(source, false));
    }
    EXPECT_TRUE(ui.beeps.empty());
    ExpectNothingShownBesidesTheSaveDialog();
  }
}

TEST_F(SaveOneTest, WritesAndTidiesUpAsTheOptionsSay) {
  struct Case {
    const char* name;
    Look look;
    AfterSave after;
    bool removed;
  };
  // removed holds exactly when clear or delete is ticked, since either one takes the saved entry
  // off the list.
  const Case cases[] = {
      {"plain", {}, {}, false},
      {"plain, then clear", {}, {.clear = true}, true},
      {"cut and frame inside", {true, Frame::kInside, kRed}, {}, false},
      {"cut and frame around, then delete",
       {true, Frame::kAround, kBlue},
       {.delete_source = true},
       true},
      {"frame around, then clear and delete",
       {false, Frame::kAround, kRed},
       {.clear = true, .delete_source = true},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWithTwoEntries();
    SetSaveOptions(*form, c.look, c.after);
    const fixtures::Bytes expected = ExpectedBmp(shot, c.look);
    const Bitmap preview = ExpectedPreview(shot, c.look.screen_only);
    const std::string target = (out / "picked.bmp").string();
    SaveOneAs(target);

    EXPECT_EQ(fixtures::ReadBytes(target), expected);
    // The source file survives unless deletion was asked for; clearing alone only unlists it.
    EXPECT_EQ(std::filesystem::exists(shot), !c.after.delete_source);
    if (c.removed) {
      EXPECT_EQ(FilePaths(), Paths{other});
      EXPECT_EQ(form->FileListBox->ItemIndex(), -1);
      EXPECT_TRUE(form->PreviewImage->Picture().Empty());
      // With no selection left, the two single-entry buttons turn off while the two list-wide
      // buttons stay on.
      EXPECT_EQ(ListButtons(), (Buttons{false, false, true, true}));
    } else {
      EXPECT_EQ(FilePaths(), (Paths{shot, other}));
      EXPECT_EQ(form->FileListBox->ItemIndex(), 0);
      EXPECT_EQ(form->PreviewImage->Picture(), preview);  // cut when asked, never framed
      EXPECT_EQ(ListButtons(), (Buttons{true, true, true, true}));
    }
    EXPECT_TRUE(ui.beeps.empty());
    ExpectNothingShownBesidesTheSaveDialog();
  }
}

TEST_F(SaveOneTest, ANameEndingInPngIsWrittenAsPng) {
  const Look look{true, Frame::kAround, kBlue};
  // The extension check ignores case, so "PICKED.Png" is also written as PNG.
  for (const char* name : {"picked.png", "PICKED.Png"}) {
    SCOPED_TRACE(name);
    StartWithTwoEntries();
    SetSaveOptions(*form, look, {});
    const std::string target = (out / name).string();
    SaveOneAs(target);
    const fixtures::DecodedPng png = fixtures::DecodePng(fixtures::ReadBytes(target));
    ASSERT_EQ(png.reason, "");
    EXPECT_EQ(png.picture, ExpectedPicture(shot, look));
    EXPECT_EQ(png.colour_type, 2);  // RGB, as the converter writes
    EXPECT_TRUE(ui.beeps.empty());
    ExpectNothingShownBesidesTheSaveDialog();
  }
}

TEST_F(SaveOneTest, SavingTwiceWithTheCutCutsOnlyOnce) {
  StartWithTwoEntries();
  const Look cut{.screen_only = true};
  SetSaveOptions(*form, cut);
  const std::string first = (out / "first.bmp").string();
  const std::string second = (out / "second.bmp").string();
  SaveOneAs(first);
  // Each save starts from the uncut capture. Both files match the single-cut result, and the
  // preview is 160 wide: 192 columns less the 32-column strip.
  SaveOneAs(second);
  EXPECT_EQ(fixtures::ReadBytes(first), ExpectedBmp(shot, cut));
  EXPECT_EQ(fixtures::ReadBytes(second), ExpectedBmp(shot, cut));
  EXPECT_EQ(form->PreviewImage->Picture(), ExpectedPreview(shot, true));
  EXPECT_EQ(form->PreviewImage->Picture().Width(), 160);
}

TEST_F(SaveOneTest, AFailedWriteLeavesEntryAndSourceWithoutAWord) {
  // A folder that cannot hold files: a path under a regular file.
  for (const Frame frame : {Frame::kNone, Frame::kAround}) {
    SCOPED_TRACE(frame == Frame::kNone ? "plain" : "framed");
    StartWithTwoEntries();
    SetSaveOptions(*form, {.frame = frame}, {.clear = true, .delete_source = true});
    // A regular file named "blocker" stops the target folder from being made, so the write fails.
    fixtures::WriteBytes((out / "blocker").string(), {1, 2, 3});
    SaveOneAs((out / "blocker" / "picked.bmp").string());

    // Nothing was written, and the clear and delete options were not carried out, because they
    // follow only a successful write.
    EXPECT_EQ(FileNamesIn(out), Paths{"blocker"});
    EXPECT_EQ(fixtures::ReadBytes((out / "blocker").string()), (fixtures::Bytes{1, 2, 3}));
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(FilePaths(), (Paths{shot, other}));
    EXPECT_EQ(form->FileListBox->ItemIndex(), 0);
    EXPECT_EQ(ListButtons(), (Buttons{true, true, true, true}));
    EXPECT_TRUE(ui.beeps.empty());
    // The failure is silent: no beep, message or error box.
    ExpectNothingShownBesidesTheSaveDialog();
  }
}

TEST_F(SaveOneTest, ChoosingTheCaptureItselfBeepsAndWritesNothing) {
  StartWithTwoEntries();
  const std::filesystem::path link = folder / "link.pdb";
  std::filesystem::create_symlink(shot, link);
  const fixtures::Bytes capture = fixtures::ReadBytes(shot);
  SetSaveOptions(*form, {true, Frame::kInside, kRed}, {.clear = true, .delete_source = true});
  // Three spellings of the same file: the plain path, one with a "." step, and a symlink. Each is
  // recognised as the capture itself, so the comparison resolves paths rather than comparing their
  // text.
  const std::string names[] = {shot, (folder / "." / "shot.pdb").string(), link.string()};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ui.beeps.clear();
    SaveOneAs(name);
    EXPECT_EQ(ui.beeps, std::vector<BeepKind>{BeepKind::kDefault});
    EXPECT_EQ(fixtures::ReadBytes(shot), capture);
    EXPECT_EQ(FilePaths(), (Paths{shot, other}));
    EXPECT_EQ(form->PreviewImage->Picture(), ExpectedPreview(shot, false));  // not even cut
  }
  ExpectNothingShownBesidesTheSaveDialog();
}

// Saving under the name of another listed capture (one listed by its
// content) writes the next free name instead and leaves that capture.
TEST_F(SaveOneTest, ChoosingAnotherListedCaptureTakesTheNextFreeName) {
  StartWithTwoEntries();
  const std::string named_like_output = (out / "shot.BMP").string();
  // A capture named exactly as shot's output would be, listed like any other.
  WriteSideStripCapture(named_like_output);
  AddListEntry(named_like_output, "shot.BMP");
  const fixtures::Bytes capture = fixtures::ReadBytes(named_like_output);
  ClickEntry(0);
  // The "." step still matches that listed capture, so the save moves to "shot (2).BMP" and leaves
  // the capture's bytes alone.
  SaveOneAs((out / "." / "shot.BMP").string());
  EXPECT_EQ(fixtures::ReadBytes(named_like_output), capture);
  // The options were never set here, so the expected file is the plain, uncut and unframed one.
  EXPECT_EQ(fixtures::ReadBytes((out / "shot (2).BMP").string()), ExpectedBmp(shot, {}));
  EXPECT_TRUE(ui.beeps.empty());
}

}  // namespace
}  // namespace velkaron
