#include "core/settings/settings_place.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "capture_builder.h"
#include "system_kind.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

TEST(ChooseSettingsPlace, BesideAWritableProgramElseInTheUsersFolders) {
  struct Case {
    SettingsPlaceFacts facts;
    const char* settings_file;
    const char* output_folder;
  };
  const Case cases[] = {
      // A program in a folder of its own keeps everything there, whatever
      // the environment says.
      {{"/opt/v", true, "/home/u", "/home/u/cfg", "/home/u/Pics"}, "/opt/v/Velkaron.ini", "/opt/v"},
      {{"/", true, "/home/u", "", ""}, "//Velkaron.ini", "/"},
      // Installed: the configuration folder and the pictures folder.
      {{"/usr/bin", false, "/home/u", "/home/u/cfg", "/home/u/Pics"},
       "/home/u/cfg/velkaron/Velkaron.ini",
       "/home/u/Pics"},
      {{"/usr/bin", false, "/home/u", "/home/u/cfg/", ""},
       "/home/u/cfg/velkaron/Velkaron.ini",
       "/home/u"},
      // XDG_CONFIG_HOME unset, or not absolute (ignored): ~/.config.
      {{"/usr/bin", false, "/home/u", "", ""}, "/home/u/.config/velkaron/Velkaron.ini", "/home/u"},
      {{"/usr/bin", false, "/home/u", "cfg", ""},
       "/home/u/.config/velkaron/Velkaron.ini",
       "/home/u"},
      // Installed and run by root, who may write /usr/bin: still the
      // user's folders, never beside the program.
      {{"/usr/bin", true, "/root", "", "", true}, "/root/.config/velkaron/Velkaron.ini", "/root"},
  };
  for (const Case& c : cases) {
    const SettingsPlace place = ChooseSettingsPlace(c.facts);
    EXPECT_EQ(place.settings_file, c.settings_file)
        << c.facts.app_folder << " " << c.facts.config_home;
    EXPECT_EQ(place.default_output_folder, c.output_folder) << c.facts.app_folder;
  }
}

TEST(PicturesFolderOf, ReadsUserDirsAsTheDesktopWritesThem) {
  struct Case {
    const char* text;
    const char* folder;
  };
  const Case cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       "/home/u/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/画像\"\n", "/home/u/画像"},
      {"XDG_PICTURES_DIR=\"/data/shots/\"\n", "/data/shots"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/u/b"},
      {"  XDG_PICTURES_DIR=\"$HOME/Pictures\"  # spaced\n", "/home/u/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},  // switched off: the home folder
      {"XDG_PICTURES_DIR=\"$HOMEWORK\"\n", ""},
      {"XDG_PICTURES_DIR=\"relative\"\n", ""},
      {"XDG_PICTURES_DIR=$HOME/unquoted\n", ""},
      {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PicturesFolderOf(c.text, "/home/u"), c.folder) << c.text;
}

TEST(MakeSettingsFolder, MakesMissingFoldersForTheUserOnly) {
  fixtures::TempFolder dir;
  const std::string file = dir / "config/velkaron/Velkaron.ini";
  ASSERT_TRUE(MakeSettingsFolder(file).ok());
  for (const char* sub : {"config", "config/velkaron"}) {
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / sub)) << sub;
    // Windows gives a new folder the rights of its parent.
    if (fixtures::kWindows) continue;
    const auto perms = std::filesystem::status(dir.path() / sub).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all) << sub;
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(MakeSettingsFolder(file).ok());  // already there
  fixtures::WriteBytes(dir / "blocker", {1});
  EXPECT_FALSE(MakeSettingsFolder(dir / "blocker/velkaron/Velkaron.ini").ok());
}

}  // namespace
}  // namespace velkaron
