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
  std::string OutputFolder;       // [Save]
  std::vector<std::string> List;  // [CollFolList] collection folders, in order
  std::int32_t NowSelect = -1;    // [CollFolList] shown folder; -1 for none
  bool DrawFrame = false;         // [Option]
  bool FrameWithin = false;       // [Option]
  bool ScreenOnly = false;        // [Option]
  std::int32_t FrameColor = 0;    // [Option] red in the low byte: 0x00BBGGRR
  bool AfterClear = false;        // [SaveOption]
  bool AfterDelete = false;       // [SaveOption]

  friend bool operator==(const StoredSettings&, const StoredSettings&) = default;
};

// The settings file in the program's folder; the separator is put between
// them even when the folder already ends in one.
std::string SettingsFilePath(std::string_view app_folder);

// The settings in ini, with the defaults for what is missing or malformed: the
// output folder defaults to app_folder, the shown folder to the first one (or
// none when the list is empty), everything else to off and black. NowSelect is
// returned as read, even when it lies outside the list.
StoredSettings ReadSettings(const IniFile& ini, std::string_view app_folder);

// Writes all nine keys into ini in their fixed order, stopping at the first
// that cannot be stored; the keys before it stay written.
Status WriteSettings(IniFile& ini, const StoredSettings& settings);

// A frame colour value and the colour it stands for; the top byte is ignored.
Rgb ColorOfValue(std::int32_t value);
std::int32_t ValueOfColor(Rgb colour);

}  // namespace velkaron
