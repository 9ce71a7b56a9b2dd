/*
 * Tests how the main window reads Velkaron.ini when it starts and writes it back when a run ends.
 * SettingsTest builds on MainFormTest: it keeps the file in the test folder and writes and reads
 * it in binary mode, so newlines compare exactly. It ends a run by destroying the form, which is
 * when the file gets written. Each test starts the form, drives controls or the scripted ui, ends
 * the run, and then compares the file's text or the state of a second start. Folders, Options and
 * FolderButtons gather control states into vectors, so one EXPECT_EQ checks them all.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <iterator>

#include "form_fixture.h"

namespace velkaron {
namespace {

class SettingsTest : public MainFormTest {
 protected:
  std::string SettingsPath() const { return (folder / "Velkaron.ini").string(); }
  void WriteSettingsFile(const std::string& text) const {
    // The temporary stream writes and closes within this statement, so the file is complete before
    // Start reads it.
    std::ofstream(SettingsPath(), std::ios::binary) << text;
  }
  std::string SettingsText() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    // Reads the whole file as raw bytes. A missing file yields an empty string, because the stream
    // never opens.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Ends the run as closing the window does.
  void End() { form.reset(); }

  std::vector<std::string> Folders() const {
    std::vector<std::string> items;
    for (int i = 0; i < form->CollectFolderCombo->count(); ++i) {
      items.push_back(form->CollectFolderCombo->itemText(i).toStdString());
    }
    return items;
  }
  // SaveOnFrameCB, FrameWithinCB, SaveOnScrOnlyCB, SaveAfterClearCB, SaveAfterDeleteCB.
  std::vector<bool> Options() const {
    return {form->SaveOnFrameCB->isChecked(), form->FrameWithinCB->isChecked(),
            form->SaveOnScrOnlyCB->isChecked(), form->SaveAfterClearCB->isChecked(),
            form->SaveAfterDeleteCB->isChecked()};
  }
  // CollectBtn and DeleteCollectListBtn enabled.
  std::vector<bool> FolderButtons() const {
    return {form->CollectBtn->isEnabled(), form->DeleteCollectListBtn->isEnabled()};
  }
};

// With no file, the defaults are the test folder as output folder, no collect folders, selection
// -1, both folder buttons disabled, every option off and a black frame colour. Nine keys are
// written in four sections, with black as FrameColor=0.
TEST_F(SettingsTest, FirstStartShowsTheDefaultsAndTheEndWritesAllNineKeysInOrder) {
  Start(/*system_japanese=*/false);
  EXPECT_EQ(form->OutputFolderEdit->text().toStdString(), folder.string());
  EXPECT_EQ(form->CollectFolderCombo->count(), 0);
  EXPECT_EQ(form->CollectFolderCombo->currentIndex(), -1);
  EXPECT_EQ(FolderButtons(), (std::vector<bool>{false, false}));
  EXPECT_TRUE(form->AddCollectListBtn->isEnabled());
  EXPECT_EQ(Options(), std::vector<bool>(5, false));
  EXPECT_EQ(form->FrameColorShape->BrushColour(), QColor(Qt::black));
  // The file appears only once End destroys the form.
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));  // nothing is written during the run

  End();
  EXPECT_EQ(SettingsText(),
            "[Save]\nOutputFolder=" + folder.string() +
                "\n\n"
                "[CollFolList]\nList=\nNowSelect=-1\n\n"
                "[Option]\nDrawFrame=0\nFrameWithin=0\nScreenOnly=0\nFrameColor=0\n\n"
                "[SaveOption]\nAfterClear=0\nAfterDelete=0\n");
}

// Quotes around OutputFolder are stripped. List is a quoted, comma-separated list in which items
// holding spaces are quoted again. DrawFrame=2 reads as checked, and FrameColor=255 reads as pure
// red, so red sits in the low byte.
TEST_F(SettingsTest, AWrittenFileRestoresEveryControlAndIsWrittenBackAtTheEnd) {
  WriteSettingsFile(
      "[Save]\nOutputFolder=\"/out dir\"\n"
      "[CollFolList]\nList=\"\"/caps/a b\",/caps/c,\"/caps/d e\"\"\nNowSelect=2\n"
      "[Option]\nDrawFrame=2\nFrameWithin=1\nScreenOnly=1\nFrameColor=255\n"
      "[SaveOption]\nAfterClear=1\nAfterDelete=1\n");
  Start(/*system_japanese=*/false);
  EXPECT_EQ(form->OutputFolderEdit->text().toStdString(), "/out dir");
  EXPECT_EQ(Folders(), (std::vector<std::string>{"/caps/a b", "/caps/c", "/caps/d e"}));
  EXPECT_EQ(form->CollectFolderCombo->currentIndex(), 2);
  EXPECT_EQ(FolderButtons(), (std::vector<bool>{true, true}));
  EXPECT_EQ(Options(), std::vector<bool>(5, true));
  EXPECT_EQ(form->FrameColorShape->BrushColour(), QColor(255, 0, 0));

  End();
  // Written back, OutputFolder loses its quotes, DrawFrame becomes 1 and List keeps its quoting as
  // it was read.
  EXPECT_EQ(SettingsText(),
            "[Save]\nOutputFolder=/out dir\n"
            "[CollFolList]\nList=\"\"/caps/a b\",/caps/c,\"/caps/d e\"\"\nNowSelect=2\n"
            "[Option]\nDrawFrame=1\nFrameWithin=1\nScreenOnly=1\nFrameColor=255\n"
            "[SaveOption]\nAfterClear=1\nAfterDelete=1\n");
}

TEST_F(SettingsTest, StartsFromUnusualFiles) {
  std::string long_list;
  std::vector<std::string> long_folders;
  // One hundred quoted folders joined by commas form a list longer than 2047 characters. The
  // assertion below confirms that length, so the case checks that reading does not stop there.
  for (int i = 0; i < 100; ++i) {
    std::string folder = "/captures/folder ";
    folder += std::to_string(i);
    long_folders.push_back(folder);
    if (i) long_list += ',';
    long_list += '"';
    long_list += folder;
    long_list += '"';
  }
  ASSERT_GT(long_list.size(), 2047u);
  struct Case {
    std::string text;
    std::string edit1;  // "*": the program's folder
    std::vector<std::string> folders;
    int selected;
    bool draw_frame;
  };
  // Cases: a NowSelect out of range (5 or -3) or missing selects item 0 of a non-empty list. A
  // list quoted as a whole still splits. An empty OutputFolder stays empty instead of taking the
  // default. A non-number DrawFrame is unchecked, while lower-case names with "0x10" read as
  // checked.
  const Case cases[] = {
      {"[CollFolList]\nList=/a,/b\nNowSelect=5\n", "*", {"/a", "/b"}, 0, false},
      {"[CollFolList]\nList=/a,/b\nNowSelect=-3\n", "*", {"/a", "/b"}, 0, false},
      {"[CollFolList]\nList=/a,/b\n", "*", {"/a", "/b"}, 0, false},
      {"[CollFolList]\nList=\"\"/my caps\"\"\n", "*", {"/my caps"}, 0, false},
      {"[CollFolList]\nList=\"/a b\",/c\nNowSelect=1\n", "*", {"/a b", "/c"}, 1, false},
      {"[CollFolList]\nList=\"" + long_list + "\"\nNowSelect=99\n", "*", long_folders, 99, false},
      {"[Save]\nOutputFolder=\n", "", {}, -1, false},
      {"[Option]\nDrawFrame=yes\n", "*", {}, -1, false},
      {"[option]\ndrawframe=0x10\n", "*", {}, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    WriteSettingsFile(c.text);
    Start(/*system_japanese=*/false);
    EXPECT_EQ(form->OutputFolderEdit->text().toStdString(),
              c.edit1 == "*" ? folder.string() : c.edit1);
    EXPECT_EQ(Folders(), c.folders);
    EXPECT_EQ(form->CollectFolderCombo->currentIndex(), c.selected);
    // Both folder buttons are enabled exactly when some folder is selected.
    EXPECT_EQ(FolderButtons(), std::vector<bool>(2, c.selected >= 0));
    EXPECT_EQ(form->SaveOnFrameCB->isChecked(), c.draw_frame);
    // Each case ends its run, so the next case starts a fresh form. The file End writes is
    // overwritten by the next case's text.
    End();
  }
}

// Two folders come from the scripted folder dialog. In List only the one with a space is quoted,
// and red is stored as 255; a second start restores every change.
TEST_F(SettingsTest, WhatTheUserChangedComesBackOnTheNextStart) {
  const std::string with_space = (folder / "my captures").string();
  std::filesystem::create_directory(with_space);
  Start(/*system_japanese=*/false);
  ui.folder_answers = {with_space, "/other"};
  // Each click takes the next entry of folder_answers, in the order queued.
  form->AddCollectListBtn->click();
  form->AddCollectListBtn->click();
  form->CollectFolderCombo->setCurrentIndex(0);
  form->OutputFolderEdit->setText("/where the bitmaps go");
  form->FrameWithinCB->setChecked(true);
  form->SaveAfterDeleteCB->setChecked(true);
  form->FrameColorShape->SetBrushColour(QColor(255, 0, 0));
  End();

  const std::string text = SettingsText();
  EXPECT_NE(text.find("\nList=\"" + with_space + "\",/other\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nFrameColor=255\n"), std::string::npos) << text;

  Start(/*system_japanese=*/false);
  EXPECT_EQ(Folders(), (std::vector<std::string>{with_space, "/other"}));
  EXPECT_EQ(form->CollectFolderCombo->currentIndex(), 0);
  EXPECT_EQ(form->OutputFolderEdit->text().toStdString(), "/where the bitmaps go");
  EXPECT_EQ(Options(), (std::vector<bool>{false, true, false, false, true}));
  EXPECT_EQ(form->FrameColorShape->BrushColour(), QColor(255, 0, 0));
}

// A collect folder containing a line break cannot go into one ini line. The file then gets the new
// output folder, but its later keys keep their old values, so DrawFrame stays 0 although its box
// was checked.
TEST_F(SettingsTest, AFolderThatCannotBeStoredEndsTheWritingAfterTheOutputFolder) {
  const std::string old_text =
      "[Save]\nOutputFolder=/old\n[CollFolList]\nList=/kept\nNowSelect=0\n"
      "[Option]\nDrawFrame=0\n";
  WriteSettingsFile(old_text);
  Start(/*system_japanese=*/false);
  ui.folder_answers = {"/line\nbreak"};
  form->AddCollectListBtn->click();
  form->OutputFolderEdit->setText("/new");
  form->SaveOnFrameCB->setChecked(true);
  End();
  EXPECT_EQ(SettingsText(),
            "[Save]\nOutputFolder=/new\n[CollFolList]\nList=/kept\nNowSelect=0\n"
            "[Option]\nDrawFrame=0\n");
  // The write stops without showing an error dialog.
  EXPECT_TRUE(ui.ShownOf("error").empty());
}

// A folder sits where the settings file should be. Start falls back to the defaults, and the end
// leaves the folder in place with no dialog shown.
TEST_F(SettingsTest, AnUnusableSettingsPathGivesTheDefaultsSilently) {
  std::filesystem::create_directory(SettingsPath());  // a folder where the file should be
  Start(/*system_japanese=*/false);
  EXPECT_EQ(form->OutputFolderEdit->text().toStdString(), folder.string());
  EXPECT_EQ(FolderButtons(), (std::vector<bool>{false, false}));
  End();
  EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SettingsTest, AnInstalledProgramKeepsItsSettingsInTheGivenPlace) {
  // As main() passes it for a program whose folder cannot be written: the
  // configuration folder does not exist yet.
  settings_file = (folder / "config/velkaron/Velkaron.ini").string();
  default_output_folder = (folder / "Pictures").string();
  Start(/*system_japanese=*/false);
  EXPECT_EQ(form->OutputFolderEdit->text().toStdString(), default_output_folder);
  form->SaveOnScrOnlyCB->setChecked(true);
  End();
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));  // nothing beside the program
  ASSERT_TRUE(std::filesystem::exists(settings_file));
  // Masking with perms::all keeps only the permission bits, so the created folder must be read,
  // write and execute for its owner alone.
  EXPECT_EQ((std::filesystem::status(folder / "config/velkaron").permissions() &
             std::filesystem::perms::all),
            std::filesystem::perms::owner_all);

  // The second start reads from settings_file, so the checked option comes back with no dialog
  // shown.
  Start(/*system_japanese=*/false);
  EXPECT_TRUE(form->SaveOnScrOnlyCB->isChecked());
  EXPECT_EQ(form->OutputFolderEdit->text().toStdString(), default_output_folder);
  EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
}  // namespace velkaron
