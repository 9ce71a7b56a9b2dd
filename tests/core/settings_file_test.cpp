/*
 * Checks that settings survive being written to an IniFile and read back, and how reading treats
 * missing or malformed keys. Reread writes into an empty IniFile, parses its text anew and reads
 * it with "/app" as the program folder, which becomes the output folder when none is stored. Other
 * tests pin that a key that cannot be stored stops writing but keeps what came before it, how a
 * frame colour packs into one integer, and where the settings file lies.
 */
#include "core/settings/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaron {
namespace {

using Folders = std::vector<std::string>;

// Parsing Text() again, rather than reusing ini, makes the result depend only on the written text.
StoredSettings Reread(const StoredSettings& settings) {
  IniFile ini = IniFile::FromText("");
  EXPECT_TRUE(WriteSettings(ini, settings).ok());
  return ReadSettings(IniFile::FromText(ini.Text()), "/app");
}

TEST(SettingsFile, EveryFolderListComesBackAsItWasWritten) {
  Folders long_list;
  // 120 names of about 20 bytes each give well over 2047 bytes once joined.
  for (int i = 0; i < 120; ++i) long_list.push_back("/captures/folder " + std::to_string(i));
  const Folders lists[] = {
      {},
      {""},
      {"/captures/a b"},                 // one quoted item: stored with one more quote each end
      {"/captures/a b", "/captures/c"},  // begins with a quote only
      {"/captures/c", "/captures/a b"},  // ends with a quote only
      {"/captures/a b", "/captures/c d"},
      {"'/captures'"},  // an item in apostrophes
      {"'/a", "/b'"},   // a comma text in apostrophes
      {"/x,y", "/q\"uote", "", "/写真/キャプチャ"},
      long_list,  // far longer than 2047 bytes
  };
  for (const Folders& list : lists) {
    SCOPED_TRACE(list.empty() ? std::string("(none)") : list.front());
    // -1 means no folder is shown, as reading gives for an empty list.
    StoredSettings settings{.collection_folders = list, .shown_folder = list.empty() ? -1 : 0};
    EXPECT_EQ(Reread(settings).collection_folders, list);
  }
}

TEST(SettingsFile, EveryOtherValueComesBackAsItWasWritten) {
  const StoredSettings settings{.output_folder = "\"/out dir\"",
                                .collection_folders = {"/a", "/b"},
                                .shown_folder = 1,
                                .draw_frame = true,
                                .frame_within = false,
                                .screen_only = true,
                                .frame_colour = 0x00FF8000,
                                .clear_after_save = false,
                                .delete_after_save = true};
  // The expected settings differ from the written ones only in the output folder.
  StoredSettings expected = settings;
  expected.output_folder = "/out dir";  // a value in quotes loses them when read
  EXPECT_EQ(Reread(settings), expected);
}

TEST(SettingsFile, MissingAndMalformedKeysGiveTheDefaults) {
  struct Case {
    const char* text;
    std::string output_folder;
    Folders list;
    std::int32_t now_select;
    bool draw_frame;
  };
  // A NowSelect that is not a number gives 0 when the list has items and -1 when it is empty.
  // DrawFrame=2 reads as true, but "yes" reads as false.
  const Case cases[] = {
      {"", "/app", {}, -1, false},
      {"[Save]\nOutputFolder=\n", "", {}, -1, false},
      {"[CollFolList]\nList=/a,/b\n", "/app", {"/a", "/b"}, 0, false},
      {"[CollFolList]\nList=/a\nNowSelect=first\n", "/app", {"/a"}, 0, false},
      {"[CollFolList]\nList=\nNowSelect=x\n", "/app", {}, -1, false},
      {"[CollFolList]\nList=/a\nNowSelect=7\n", "/app", {"/a"}, 7, false},  // kept as read
      {"[Option]\nDrawFrame=2\n", "/app", {}, -1, true},
      {"[Option]\nDrawFrame=yes\n", "/app", {}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const StoredSettings s = ReadSettings(IniFile::FromText(c.text), "/app");
    EXPECT_EQ(s.output_folder, c.output_folder);
    EXPECT_EQ(s.collection_folders, c.list);
    EXPECT_EQ(s.shown_folder, c.now_select);
    EXPECT_EQ(s.draw_frame, c.draw_frame);
  }
}

TEST(SettingsFile, AKeyThatCannotBeStoredEndsTheWritingAndKeepsTheKeysBeforeIt) {
  const std::string old_text =
      "[Save]\nOutputFolder=/old\n\n[CollFolList]\nList=/kept\nNowSelect=0\n\n"
      "[Option]\nDrawFrame=0\n";
  IniFile ini = IniFile::FromText(old_text);
  const StoredSettings settings{.output_folder = "/new",
                                .collection_folders = {"/line\nbreak"},
                                .shown_folder = 0,
                                .draw_frame = true};
  // The folder with a line break cannot be stored, so writing fails at List.
  EXPECT_FALSE(WriteSettings(ini, settings).ok());
  // OutputFolder was already replaced by /new. List and every key after it keep their old text, so
  // DrawFrame stays 0 although true was asked.
  EXPECT_EQ(ini.Text(),
            "[Save]\nOutputFolder=/new\n\n[CollFolList]\nList=/kept\nNowSelect=0\n\n"
            "[Option]\nDrawFrame=0\n");
}

TEST(SettingsFile, FrameColourValuesHoldRedInTheLowByte) {
  const std::pair<Rgb, std::int32_t> cases[] = {
      {{255, 0, 0}, 255},
      {{0, 255, 0}, 0x00FF00},
      {{0, 0, 255}, 0xFF0000},
      {{1, 2, 3}, 0x030201},
  };
  for (const auto& [colour, value] : cases) {
    EXPECT_EQ(ValueOfColour(colour), value);
    EXPECT_EQ(ColourOfValue(value), colour);
  }
  // The high byte is ignored: 0x7F030201 gives red 1, green 2, blue 3.
  EXPECT_EQ(ColourOfValue(0x7F030201), (Rgb{1, 2, 3}));
}

TEST(SettingsFile, TheFileSitsInTheProgramsFolder) {
  EXPECT_EQ(SettingsFilePath("/opt/velkaron"), "/opt/velkaron/Velkaron.ini");
  // The folder and the name are joined with a slash even when the folder is "/", so the slash is
  // doubled.
  EXPECT_EQ(SettingsFilePath("/"), "//Velkaron.ini");
}

}  // namespace
}  // namespace velkaron
