#include "core/settings/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaron {
namespace {

using Folders = std::vector<std::string>;

StoredSettings Reread(const StoredSettings& settings) {
  IniFile ini = IniFile::FromText("");
  EXPECT_TRUE(WriteSettings(ini, settings).ok());
  return ReadSettings(IniFile::FromText(ini.Text()), "/app");
}

TEST(SettingsFile, EveryFolderListComesBackAsItWasWritten) {
  Folders long_list;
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
    StoredSettings settings{.List = list, .NowSelect = list.empty() ? -1 : 0};
    EXPECT_EQ(Reread(settings).List, list);
  }
}

TEST(SettingsFile, EveryOtherValueComesBackAsItWasWritten) {
  const StoredSettings settings{.OutputFolder = "\"/out dir\"",
                                .List = {"/a", "/b"},
                                .NowSelect = 1,
                                .DrawFrame = true,
                                .FrameWithin = false,
                                .ScreenOnly = true,
                                .FrameColor = 0x00FF8000,
                                .AfterClear = false,
                                .AfterDelete = true};
  StoredSettings expected = settings;
  expected.OutputFolder = "/out dir";  // a value in quotes loses them when read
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
    EXPECT_EQ(s.OutputFolder, c.output_folder);
    EXPECT_EQ(s.List, c.list);
    EXPECT_EQ(s.NowSelect, c.now_select);
    EXPECT_EQ(s.DrawFrame, c.draw_frame);
  }
}

TEST(SettingsFile, AKeyThatCannotBeStoredEndsTheWritingAndKeepsTheKeysBeforeIt) {
  const std::string old_text =
      "[Save]\nOutputFolder=/old\n\n[CollFolList]\nList=/kept\nNowSelect=0\n\n"
      "[Option]\nDrawFrame=0\n";
  IniFile ini = IniFile::FromText(old_text);
  const StoredSettings settings{
      .OutputFolder = "/new", .List = {"/line\nbreak"}, .NowSelect = 0, .DrawFrame = true};
  EXPECT_FALSE(WriteSettings(ini, settings).ok());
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
    EXPECT_EQ(ValueOfColor(colour), value);
    EXPECT_EQ(ColorOfValue(value), colour);
  }
  EXPECT_EQ(ColorOfValue(0x7F030201), (Rgb{1, 2, 3}));
}

TEST(SettingsFile, TheFileSitsInTheProgramsFolder) {
  EXPECT_EQ(SettingsFilePath("/opt/velkaron"), "/opt/velkaron/Velkaron.ini");
  EXPECT_EQ(SettingsFilePath("/"), "//Velkaron.ini");
}

}  // namespace
}  // namespace velkaron
