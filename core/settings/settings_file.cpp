/*
 * Maps the program's stored settings to keys in four sections of an IniFile and back. ReadSettings
 * gives each setting a default for a key that is missing or unreadable. WriteSettings changes the
 * keys in memory only, in a fixed order, and stops at the first failure; putting them on disk is
 * left to the IniFile's UpdateFile. Colours are kept as one integer with red in the lowest byte.
 */
#include "core/settings/settings_file.h"

#include "core/settings/comma_text.h"
#include "core/system/paths.h"

namespace velkaron {
namespace {

constexpr std::string_view kSave = "Save";
constexpr std::string_view kCollFolList = "CollFolList";
constexpr std::string_view kOption = "Option";
constexpr std::string_view kSaveOption = "SaveOption";

}  // namespace

std::string SettingsFilePath(std::string_view app_folder) {
  std::string path(app_folder);
  path += SeparatorAfter(app_folder);
  path += "Velkaron.ini";
  return path;
}

StoredSettings ReadSettings(const IniFile& ini, std::string_view app_folder) {
  StoredSettings s;
  // With no stored folder, output goes to the program's own folder.
  s.output_folder = ini.ReadString(kSave, "OutputFolder", app_folder);
  // ReadString has already taken off the pair of quotes StoredCommaText added when writing, so the
  // original comma text reaches the parser.
  s.collection_folders = ParseCommaText(ini.ReadString(kCollFolList, "List", ""));
  s.shown_folder =
      ini.ReadInteger(kCollFolList, "NowSelect", s.collection_folders.empty() ? -1 : 0);
  s.draw_frame = ini.ReadBool(kOption, "DrawFrame", false);
  s.frame_within = ini.ReadBool(kOption, "FrameWithin", false);
  s.screen_only = ini.ReadBool(kOption, "ScreenOnly", false);
  s.frame_colour = ini.ReadInteger(kOption, "FrameColor", 0);
  s.clear_after_save = ini.ReadBool(kSaveOption, "AfterClear", false);
  s.delete_after_save = ini.ReadBool(kSaveOption, "AfterDelete", false);
  return s;
}

Status WriteSettings(IniFile& ini, const StoredSettings& s) {
  Status status = Status::Ok();
  // Each write runs only while every earlier one succeeded.
  const auto write = [&status](auto&& write_key) {
    if (status) status = write_key();
  };
  write([&] { return ini.WriteString(kSave, "OutputFolder", s.output_folder); });
  write([&] {
    return ini.WriteString(kCollFolList, "List", StoredCommaText(CommaText(s.collection_folders)));
  });
  write([&] { return ini.WriteInteger(kCollFolList, "NowSelect", s.shown_folder); });
  write([&] { return ini.WriteBool(kOption, "DrawFrame", s.draw_frame); });
  write([&] { return ini.WriteBool(kOption, "FrameWithin", s.frame_within); });
  write([&] { return ini.WriteBool(kOption, "ScreenOnly", s.screen_only); });
  write([&] { return ini.WriteInteger(kOption, "FrameColor", s.frame_colour); });
  write([&] { return ini.WriteBool(kSaveOption, "AfterClear", s.clear_after_save); });
  write([&] { return ini.WriteBool(kSaveOption, "AfterDelete", s.delete_after_save); });
  return status;
}

Rgb ColourOfValue(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  // Example: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF; the top byte is ignored, so
  // negative values still map to a colour.
  return Rgb{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
             static_cast<std::uint8_t>((v >> 16) & 0xFF)};
}

std::int32_t ValueOfColour(Rgb colour) {
  // The inverse of ColourOfValue; the result fits in 24 bits and is never negative.
  return static_cast<std::int32_t>(colour.red | (colour.green << 8) | (colour.blue << 16));
}

}  // namespace velkaron
