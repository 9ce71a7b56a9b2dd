/*
 * Tests the one-touch collection folders: the combo of folders, adding and deleting folders, and
 * collecting their captures into the file list. CollectTest writes the folder list and the
 * selected index into the settings file before Start, so each case begins from loaded settings
 * rather than from clicks. Every dialog is answered from queues in ui, which the clicks consume in
 * order. ui.shown records what was shown, so a test can tell a silent action from one that asked.
 * Folders and FolderButtons read back the combo items and the enabled states of the collect and
 * delete buttons.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <fstream>

#include "capture_builder.h"
#include "form_fixture.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

class CollectTest : public MainFormTest {
 protected:
  // Starts with the folders listed and the one at selected shown.
  void StartWithFolders(const Texts& folders, int selected, bool japanese = false) {
    std::string list;
    // Entries are joined with commas and written unquoted; an empty list gives an empty List
    // value, and a selected index of -1 means no folder is shown.
    for (const std::string& f : folders) list += (list.empty() ? "" : ",") + f;
    std::ofstream(folder / "Velkaron.ini")
        << "[CollFolList]\nList=" << list << "\nNowSelect=" << selected << "\n";
    Start(japanese);
  }
  Texts Folders() const {
    Texts items;
    for (int i = 0; i < form->CollectFolderCombo->count(); ++i) {
      items.push_back(form->CollectFolderCombo->itemText(i).toStdString());
    }
    return items;
  }
  std::vector<bool> FolderButtons() const {
    // Collect comes first and delete second; both depend on whether a folder is shown.
    return {form->CollectBtn->isEnabled(), form->DeleteCollectListBtn->isEnabled()};
  }
};

TEST_F(CollectTest, CollectListsTheFoldersCapturesEveryTimeWithoutAWord) {
  // Which files a folder yields, and in what order, is the core's; here one
  // of each kind shows that the window lists what it yields (databases
  // first) under the names it yields.
  const fs::path captures = folder / "captures";
  fs::create_directory(captures);
  // One encoded picture serves both files: it is written raw as a BSV and wrapped as a PDB, so
  // only the kind differs.
  const fixtures::Bytes stream = fixtures::EncodePicture(fixtures::TestCard(160, 160), {});
  fixtures::WriteBytes((captures / "QVL0001.BSV").string(), stream);
  fixtures::WriteBytes((captures / "QVL0002.PDB").string(), fixtures::WrapAsPdb(stream));
  StartWithFolders({captures.string()}, 0);

  form->CollectBtn->click();
  // The PDB comes first although its number is higher, because databases are listed first.
  EXPECT_EQ(ListedTexts(), (Texts{"QVL0002.PDB", "QVL0001.BSV"}));
  const std::string base = captures.string() + "/";
  EXPECT_EQ(FilePaths(), (Texts{base + "QVL0002.PDB", base + "QVL0001.BSV"}));
  // Collecting chooses no entry.
  EXPECT_EQ(form->FileListBox->ItemIndex(), -1);
  EXPECT_EQ(ListButtons(), (std::vector<bool>{false, false, true, true}));

  // A second collect appends the same files again; nothing is merged, and the folder list is not
  // touched.
  form->CollectBtn->click();
  EXPECT_EQ(ListedTexts(), (Texts{"QVL0002.PDB", "QVL0001.BSV", "QVL0002.PDB", "QVL0001.BSV"}));
  EXPECT_EQ(Folders(), Texts{captures.string()});
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_TRUE(ui.beeps.empty());
}

TEST_F(CollectTest, CollectingFromAFolderThatIsGoneAddsNothing) {
  // The listed folder was never created; the collect neither adds anything nor warns.
  StartWithFolders({(folder / "gone").string()}, 0);
  form->CollectBtn->click();
  EXPECT_TRUE(ListedTexts().empty());
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(CollectTest, TheFolderChooserStartsAtTheShownFolderOrTheOutputFolderIfTheyExist) {
  const std::string shown = (folder / "shown").string();
  const std::string output = (folder / "output").string();
  fs::create_directory(shown);
  fs::create_directory(output);
  struct Case {
    Texts folders;  // the shown one first
    std::string edit1;
    std::string expected_start;  // "*": the program's folder
  };
  // Traced: a shown folder that exists wins. A shown folder that is gone falls back to the
  // program's folder, even though the output folder exists. With no folder shown, the output
  // folder is used if it exists, otherwise the program's folder; an empty box counts as missing.
  const Case cases[] = {
      {{shown}, output, shown},
      {{(folder / "removed").string()}, output, "*"},
      {{}, output, output},
      {{}, (folder / "missing").string(), "*"},
      {{}, "", "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit1);
    StartWithFolders(c.folders, 0);
    form->OutputFolderEdit->setText(QString::fromStdString(c.edit1));
    ui.shown.clear();
    // A nullopt answer cancels the chooser, so only its starting folder is observed.
    ui.folder_answers = {std::nullopt};
    form->AddCollectListBtn->click();
    // The chooser's text carries the folder it opens at.
    ASSERT_EQ(ui.ShownOf("folder").size(), 1u);
    EXPECT_EQ(ui.ShownOf("folder")[0].text,
              c.expected_start == "*" ? AppFolder() : c.expected_start);
    EXPECT_EQ(Folders(), c.folders);  // cancelled: nothing changes
    form.reset();
  }
}

TEST_F(CollectTest, AddingSelectsTheFolderAppendingItOnlyWhenNew) {
  StartWithFolders({}, -1);
  // The four answers feed the four clicks in turn.
  ui.folder_answers = {"/data/caps", "/data/more", "/data/caps", "/data/CAPS"};
  form->AddCollectListBtn->click();
  EXPECT_EQ(FolderButtons(), (std::vector<bool>{true, true}));
  form->AddCollectListBtn->click();
  EXPECT_EQ(form->CollectFolderCombo->currentIndex(), 1);
  form->AddCollectListBtn->click();  // the same folder again
  // The third answer repeats the first, so that folder is selected at index 0 rather than
  // appended.
  EXPECT_EQ(form->CollectFolderCombo->currentIndex(), 0);
  EXPECT_EQ(Folders(), (Texts{"/data/caps", "/data/more"}));
  // Names differing in case are different folders on this file system.
  form->AddCollectListBtn->click();
  EXPECT_EQ(Folders(), (Texts{"/data/caps", "/data/more", "/data/CAPS"}));
  EXPECT_EQ(form->CollectFolderCombo->currentIndex(), 2);
}

TEST_F(CollectTest, DeletingSelectsTheFolderBeforeOrTheNewFirst) {
  struct Case {
    Texts folders;
    int deleted;
    Texts remaining;
    int selected;
  };
  // Traced: deleting index 2 of five selects index 1, the folder before it. Deleting index 0
  // selects the new first folder. Deleting the last of three selects the one now last. Deleting
  // the only folder leaves none, index -1, with both folder buttons disabled.
  const Case cases[] = {
      {{"/A", "/B", "/C", "/D", "/E"}, 2, {"/A", "/B", "/D", "/E"}, 1},
      {{"/A", "/B", "/C"}, 0, {"/B", "/C"}, 0},
      {{"/A", "/B", "/C"}, 2, {"/A", "/B"}, 1},
      {{"/A"}, 0, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folders.size());
    StartWithFolders(c.folders, c.deleted);
    // The first click is cancelled and must change nothing; the second is confirmed and deletes.
    ui.answers = {DialogAnswer::kCancel, DialogAnswer::kOk};
    form->DeleteCollectListBtn->click();
    EXPECT_EQ(Folders(), c.folders);
    EXPECT_EQ(form->CollectFolderCombo->currentIndex(), c.deleted);
    form->DeleteCollectListBtn->click();
    EXPECT_EQ(Folders(), c.remaining);
    EXPECT_EQ(form->CollectFolderCombo->currentIndex(), c.selected);
    EXPECT_EQ(FolderButtons(), std::vector<bool>(2, c.selected >= 0));
    form.reset();
  }
}

TEST_F(CollectTest, TheConfirmationNamesTheFoldersLastPartInTheInterfaceLanguage) {
  struct Case {
    std::string folder;
    bool japanese;
    std::string text;
    std::string caption;
  };
  // The quoted name is the text after the last slash, so a trailing slash quotes an empty name;
  // the caption follows the interface language.
  const Case cases[] = {
      {"/data/Captures", false,
       "'Captures' is deleted from an one-touch collection list. Is it all right?", "Confirmation"},
      {"/data/Captures", true, "'Captures'をワンタッチ収集リストから削除します。よろしいですか？",
       "確認"},
      {"/data/", false, "'' is deleted from an one-touch collection list. Is it all right?",
       "Confirmation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    StartWithFolders({c.folder}, 0, c.japanese);
    ui.shown.clear();
    ui.answers = {DialogAnswer::kCancel};
    form->DeleteCollectListBtn->click();
    ASSERT_EQ(ui.ShownOf("message").size(), 1u);
    EXPECT_EQ(ui.ShownOf("message")[0].text, c.text);
    EXPECT_EQ(ui.ShownOf("message")[0].caption, c.caption);
    form.reset();
  }
}

TEST_F(CollectTest, DeleteWithNothingShownOnlyDisablesItself) {
  StartWithFolders({}, -1);
  // The button is enabled by hand with no folder shown; the click only turns it off and asks
  // nothing.
  form->DeleteCollectListBtn->setEnabled(true);
  form->DeleteCollectListBtn->click();
  EXPECT_FALSE(form->DeleteCollectListBtn->isEnabled());
  EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
}  // namespace velkaron
