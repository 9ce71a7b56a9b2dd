#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/ini_file.h"
#include "core/types/bitmap.h"
#include "core/types/status.h"

namespace velkaron {

// The user's settings as "Velkaron.ini" keeps them between runs.
struct StoredSettings {
  std::string output_folder;                    // [Save] OutputFolder
  std::vector<std::string> collection_folders;  // [CollFolList] List, in order
  std::int32_t shown_folder = -1;               // [CollFolList] NowSelect; -1 for none
  bool draw_frame = false;                      // [Option] DrawFrame
  bool frame_within = false;                    // [Option] FrameWithin
  bool screen_only = false;                     // [Option] ScreenOnly
  std::int32_t frame_colour = 0;                // [Option] FrameColor: 0x00BBGGRR
  bool clear_after_save = false;                // [SaveOption] AfterClear
  bool delete_after_save = false;               // [SaveOption] AfterDelete

  friend bool operator==(const StoredSettings&, const StoredSettings&) = default;
};

// The settings file in the program's folder; the separator is put between
// them even when the folder already ends in one.
std::string SettingsFilePath(std::string_view app_folder);

// The settings in ini, with the defaults for what is missing or malformed: the
// output folder defaults to app_folder, the shown folder to the first one (or
// none when the list is empty), everything else to off and black. The shown folder is
// returned as read, even when it lies outside the list.
StoredSettings ReadSettings(const IniFile& ini, std::string_view app_folder);

// Writes all nine keys into ini in their fixed order, stopping at the first
// that cannot be stored; the keys before it stay written.
Status WriteSettings(IniFile& ini, const StoredSettings& settings);

// A frame colour value and the colour it stands for; the top byte is ignored.
Rgb ColourOfValue(std::int32_t value);
std::int32_t ValueOfColour(Rgb colour);

}  // namespace velkaron
