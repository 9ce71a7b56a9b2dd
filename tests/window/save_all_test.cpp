/*
 * Tests Save All. It covers the cases that only beep, the report in each language, and that the
 * list is emptied before the report is shown. It checks the BMP bytes written under each look and
 * after-save option, and a folder that cannot be written. It also checks how outputs with the same
 * name are numbered without writing over any listed capture. SaveAllTest adds a window started
 * with an "out" folder, a way to list a file that does not load, and checks of the single report
 * and of the empty list. Expected bytes come from save_expectations.
 */
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "form_fixture.h"
#include "save_expectations.h"

namespace velkaron {
namespace {

using namespace save_expectations;
using Buttons = std::vector<bool>;  // SaveOneBtn, OneClearBtn, SaveAllBtn, ListClearBtn
using Paths = std::vector<std::string>;
using Beeps = std::vector<BeepKind>;

// Sees whether the list is already empty when the report is shown.
class ListWatchingUi : public ScriptedUiServices {
 public:
  // Checks that the report offers only OK and records how many entries the list holds at that
  // moment, then answers as the scripted services would.
  DialogAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                              MessageButtons buttons) override {
    EXPECT_EQ(buttons, MessageButtons::kOk);
    if (list) entries_at_report = list->count();
    return ScriptedUiServices::ShowMessageBox(text, caption, buttons);
  }
  // Set by the test once the window exists; while it is null, no count is taken.
  const QListWidget* list = nullptr;
  // Stays -1 if no report was shown.
  int entries_at_report = -1;
};

class SaveAllTest : public MainFormTest {
 protected:
  // A started window with the output folder "out" made and shown in Edit1.
  void StartWithOutputFolder(bool japanese = false) {
    // A fresh ScriptedUiServices so each loop round starts with no old beeps or shown dialogs.
    ui = ScriptedUiServices();
    Start(japanese);
    out = folder / "out";
    std::filesystem::create_directories(out);
    form->OutputFolderEdit->setText(QString::fromStdString(out.string()));
  }

  // A file that is listed but does not load.
  std::string ListBrokenCapture(const std::string& name) {
    const std::string path = WriteFile(name, "not a capture");
    // AddListEntry skips the content check a drop would make, so a file that does not load can be
    // listed.
    AddListEntry(path, name);
    return path;
  }

  void ClickSaveAll() { QTest::mouseClick(form->SaveAllBtn, Qt::LeftButton); }

  // The one report shown, with its caption checked.
  std::string Report() {
    const auto messages = ui.ShownOf("message");
    EXPECT_EQ(messages.size(), 1u);
    // An empty result makes the caller's comparison fail instead of reading an empty vector.
    if (messages.empty()) return "";
    // The caption is the same in both interface languages.
    EXPECT_EQ(messages[0].caption, "報告");
    return messages[0].text;
  }

  void ExpectEmptyList() {
    EXPECT_TRUE(FilePaths().empty());
    EXPECT_EQ(form->FileListBox->count(), 0);
    EXPECT_EQ(form->FileListBox->ItemIndex(), -1);
    EXPECT_EQ(ListButtons(), (Buttons{false, false, false, false}));
  }

  std::filesystem::path out;
};

TEST_F(SaveAllTest, AnEmptyListOrAnEmptyFolderTextOnlyBeeps) {
  for (const bool with_entries : {false, true}) {
    SCOPED_TRACE(with_entries ? "empty folder text" : "empty list");
    StartWithOutputFolder();
    if (with_entries) {
      // The names start with "velkaron_probe_", so the checks below can look for a stray output in
      // the working directory and the root.
      ASSERT_TRUE(Drop({WritePdb("velkaron_probe_a.pdb"), WritePdb("velkaron_probe_b.pdb")}));
      form->OutputFolderEdit->clear();
    }
    const auto before = FileNamesIn(folder);
    form->SaveAllBtnClick();
    EXPECT_EQ(ui.beeps, Beeps{BeepKind::kDefault});
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(FileNamesIn(folder), before);
    EXPECT_TRUE(FileNamesIn(out).empty());
    // An empty folder text must not resolve to the working directory or the root.
    EXPECT_FALSE(std::filesystem::exists("velkaron_probe_a.BMP"));
    EXPECT_FALSE(std::filesystem::exists("/velkaron_probe_a.BMP"));
    EXPECT_EQ(FilePaths().size(), with_entries ? 2u : 0u);
    // With entries but no folder text, Save All and Clear All stay on and the list is kept.
    EXPECT_EQ(ListButtons(), (Buttons{false, false, with_entries, with_entries}));
  }
}

TEST_F(SaveAllTest, ReportsTheCountsInTheInterfaceLanguage) {
  struct Case {
    const char* entries;  // in list order: g a good capture, b one that does not load
    const char* japanese;
    const char* english;
  };
  const Case cases[] = {
      {"gg", "2個のファイルを変換保存しました。",
       "Conversion preservation of the 2 files was carried out."},
      {"gbg", "1個のファイルの変換保存に失敗しましたが、2個のファイルを変換保存しました。",
       "Although it failed in conversion preservation of 1 files, conversion preservation of the "
       "2 files was carried out."},
      {"bgb", "2個のファイルの変換保存に失敗しましたが、1個のファイルを変換保存しました。",
       "Although it failed in conversion preservation of 2 files, conversion preservation of the "
       "1 files was carried out."},
      {"b", "ひとつも変換保存できませんでした。",
       "The conversion preservation of one was not able to be carried out."},
  };
  for (const Case& c : cases) {
    for (const bool japanese : {true, false}) {
      SCOPED_TRACE(std::string(c.entries) + (japanese ? " Japanese" : " English"));
      StartWithOutputFolder(japanese);
      std::filesystem::remove_all(out);
      std::filesystem::create_directories(out);
      Paths written;
      std::size_t broken = 0;
      // Names run c0, c1 and so on in list order. Each good one is expected as the same name with
      // an upper-case .BMP ending.
      for (std::size_t i = 0; c.entries[i] != '\0'; ++i) {
        std::string name(1, 'c');
        name += std::to_string(i);
        if (c.entries[i] == 'b') {
          ListBrokenCapture(name + ".pdb");
          ++broken;
        } else {
          AddListEntry(WritePdb(name + ".pdb"), name + ".pdb");
          written.push_back(name + ".BMP");
        }
      }
      // A broken entry writes no BMP and adds one default beep.
      ClickSaveAll();
      EXPECT_EQ(Report(), japanese ? c.japanese : c.english);
      EXPECT_EQ(ui.beeps, Beeps(broken, BeepKind::kDefault));
      EXPECT_EQ(FileNamesIn(out), written);
      // The list is emptied even when some entries fail.
      ExpectEmptyList();
      EXPECT_TRUE(ui.ShownOf("error").empty());
    }
  }
}

TEST_F(SaveAllTest, EmptiesTheListBeforeTheReportIsShown) {
  ListWatchingUi watching;
  // The window is built without being shown, with the watching services, so the list count can be
  // read when the report is shown.
  form = std::make_unique<MainForm>(FormStart{.executable_path = executable_path, .ui = &watching});
  watching.list = form->FileListBox;
  form->OutputFolderEdit->setText(QString::fromStdString(folder.string()));
  AddListEntry(WritePdb("a.pdb"), "a.pdb");
  form->SaveAllBtnClick();
  // A count of 0 shows the list was emptied before the report appeared.
  EXPECT_EQ(watching.entries_at_report, 0);
  form.reset();
}

TEST_F(SaveAllTest, WritesEveryCaptureAsTheOptionsSay) {
  struct Case {
    const char* name;
    Look look;
    AfterSave after;
  };
  // The positional Look values are screen_only, frame and colour.
  const Case cases[] = {
      {"plain", {}, {}},
      {"cut, then delete", {.screen_only = true}, {.delete_source = true}},
      {"cut and frame inside", {true, Frame::kInside, Rgb{255, 0, 0}}, {.clear = true}},
      {"frame around, then delete",
       {false, Frame::kAround, Rgb{0, 128, 0}},
       {.delete_source = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWithOutputFolder();
    const std::string side = (folder / "side.pdb").string();
    const std::string low = (folder / "low.bsv").string();
    WriteSideStripCapture(side);
    WriteBottomStripCapture(low);
    ASSERT_TRUE(Drop({side}));
    // A broken entry sits between the two good ones. It is never deleted, even when delete_source
    // is set.
    const std::string broken = ListBrokenCapture("broken.pdb");
    ASSERT_TRUE(Drop({low}));
    // Entry 0 is selected before the run, so the preview's state after the run is compared as
    // well.
    ClickEntry(0);
    SetSaveOptions(*form, c.look, c.after);
    const fixtures::Bytes side_bmp = ExpectedBmp(side, c.look);
    const fixtures::Bytes low_bmp = ExpectedBmp(low, c.look);
    // After the run the preview shows the last capture loaded, cut when screen_only is set but
    // never framed.
    const Bitmap last_loaded = ExpectedPreview(low, c.look.screen_only);
    ClickSaveAll();

    EXPECT_EQ(FileNamesIn(out), (Paths{"low.BMP", "side.BMP"}));
    EXPECT_EQ(fixtures::ReadBytes((out / "side.BMP").string()), side_bmp);
    EXPECT_EQ(fixtures::ReadBytes((out / "low.BMP").string()), low_bmp);
    EXPECT_EQ(std::filesystem::exists(side), !c.after.delete_source);
    EXPECT_EQ(std::filesystem::exists(low), !c.after.delete_source);
    EXPECT_TRUE(std::filesystem::exists(broken));
    EXPECT_EQ(form->PreviewImage->Picture(), last_loaded);  // cut when asked, never framed
    // One beep, for the one broken entry.
    EXPECT_EQ(ui.beeps, Beeps{BeepKind::kDefault});
    EXPECT_EQ(Report(),
              "Although it failed in conversion preservation of 1 files, conversion "
              "preservation of the 2 files was carried out.");
    ExpectEmptyList();
  }
}

TEST_F(SaveAllTest, AFolderThatCannotBeWrittenCostsNoSource) {
  struct Case {
    Frame frame;
    Beeps beeps;  // the plain write raises and beeps; the framed one only fails
    bool japanese;
  };
  const Case cases[] = {{Frame::kNone, Beeps(2, BeepKind::kDefault), false},
                        {Frame::kInside, Beeps{}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame == Frame::kNone ? "plain" : "framed");
    StartWithOutputFolder(c.japanese);
    // A plain file named "blocker" stands where the output folder should be, so every write fails
    // with "Not a directory".
    const std::string blocker = (out / "blocker").string();
    fixtures::WriteBytes(blocker, {1, 2, 3});
    form->OutputFolderEdit->setText(QString::fromStdString(blocker));
    const std::string a = WritePdb("a.pdb");
    const std::string b = WriteBsv("b.bsv");
    ASSERT_TRUE(Drop({a, b}));
    // delete_source is asked for, but both sources must survive because nothing was written.
    SetSaveOptions(*form, {.frame = c.frame}, {.delete_source = true});
    ClickSaveAll();

    EXPECT_EQ(ui.beeps, c.beeps);
    // Each file follows the report with the system's reason, in its own
    // words whatever the interface language.
    const std::string why =
        c.japanese ? ": 書き込めません: Not a directory" : ": cannot be written: Not a directory";
    // The report is followed by a blank line and then one line per failed file, with its path and
    // reason.
    EXPECT_EQ(Report(), (c.japanese ? std::string("ひとつも変換保存できませんでした。")
                                    : "The conversion preservation of one was not able to be "
                                      "carried out.") +
                            "\n\n" + a + why + "\n" + b + why);
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
    EXPECT_EQ(FileNamesIn(out), Paths{"blocker"});
    ExpectEmptyList();
    EXPECT_TRUE(ui.ShownOf("error").empty());
  }
}

// All three outputs want "a.BMP". The first takes that name, replacing the file left from before
// the run; the others get "(2)" and "(3)" in list order.
TEST_F(SaveAllTest, SameNamesOfOneRunAreNumberedAndOlderFilesReplaced) {
  StartWithOutputFolder();
  std::filesystem::create_directories(folder / "sub");
  const std::string a_pdb = WritePdb("a.pdb", 160, 160);
  const std::string a_bsv = WriteBsv("a.bsv", 320, 160);
  const std::string sub_a = (folder / "sub" / "a.pdb").string();
  WriteSideStripCapture(sub_a);
  fixtures::WriteBytes((out / "a.BMP").string(), {9, 9, 9});  // from an earlier day
  const fixtures::Bytes expected[] = {ExpectedBmp(a_pdb, {}), ExpectedBmp(a_bsv, {}),
                                      ExpectedBmp(sub_a, {})};
  ASSERT_TRUE(Drop({a_pdb, a_bsv, sub_a}));
  SetSaveOptions(*form, {}, {.delete_source = true});
  ClickSaveAll();

  // The numbered outputs hold the second and third captures' BMPs.
  EXPECT_EQ(FileNamesIn(out), (Paths{"a (2).BMP", "a (3).BMP", "a.BMP"}));
  EXPECT_EQ(fixtures::ReadBytes((out / "a.BMP").string()), expected[0]);
  EXPECT_EQ(fixtures::ReadBytes((out / "a (2).BMP").string()), expected[1]);
  EXPECT_EQ(fixtures::ReadBytes((out / "a (3).BMP").string()), expected[2]);
  for (const std::string& source : {a_pdb, a_bsv, sub_a}) {
    EXPECT_FALSE(std::filesystem::exists(source)) << source;
  }
  EXPECT_EQ(Report(), "Conversion preservation of the 3 files was carried out.");
}

// A capture that is also an output's name (listed by its content) is an
// input of the run: the other capture's output takes the next free name,
// and neither capture is written over.
TEST_F(SaveAllTest, AListedCaptureIsNeverWrittenOverWhateverItsName) {
  StartWithOutputFolder();
  std::filesystem::create_directories(folder / "sub");
  const std::string named_like_output = (out / "shot.BMP").string();
  // A real capture is written inside "out" under the name its own output would take.
  WriteSideStripCapture(named_like_output);
  const std::string sub_shot = WritePdb("sub/shot.pdb", 320, 160);
  const fixtures::Bytes captures[] = {fixtures::ReadBytes(sub_shot),
                                      fixtures::ReadBytes(named_like_output)};
  const fixtures::Bytes expected[] = {ExpectedBmp(sub_shot, {}),
                                      ExpectedBmp(named_like_output, {})};
  // Through "." the output folder is spelled unlike the listed path.
  form->OutputFolderEdit->setText(QString::fromStdString((out / ".").string()));
  // The captures are added directly, since "shot.BMP" would not pass a drop's name check.
  AddListEntry(sub_shot, "shot.pdb");
  AddListEntry(named_like_output, "shot.BMP");
  ClickSaveAll();

  // Both outputs would be "shot.BMP", which is a listed capture, so they take "(2)" and "(3)". The
  // spelling through "." does not hide the clash.
  EXPECT_EQ(FileNamesIn(out), (Paths{"shot (2).BMP", "shot (3).BMP", "shot.BMP"}));
  EXPECT_EQ(fixtures::ReadBytes(sub_shot), captures[0]);
  EXPECT_EQ(fixtures::ReadBytes(named_like_output), captures[1]);
  EXPECT_EQ(fixtures::ReadBytes((out / "shot (2).BMP").string()), expected[0]);
  EXPECT_EQ(fixtures::ReadBytes((out / "shot (3).BMP").string()), expected[1]);
  EXPECT_EQ(Report(), "Conversion preservation of the 2 files was carried out.");
}

}  // namespace
}  // namespace velkaron
