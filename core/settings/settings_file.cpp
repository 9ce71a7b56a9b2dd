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
  path += kPathSeparator;
  path += "Velkaron.ini";
  return path;
}

StoredSettings ReadSettings(const IniFile& ini, std::string_view app_folder) {
  StoredSettings s;
  s.OutputFolder = ini.ReadString(kSave, "OutputFolder", app_folder);
  s.List = ParseCommaText(ini.ReadString(kCollFolList, "List", ""));
  s.NowSelect = ini.ReadInteger(kCollFolList, "NowSelect", s.List.empty() ? -1 : 0);
  s.DrawFrame = ini.ReadBool(kOption, "DrawFrame", false);
  s.FrameWithin = ini.ReadBool(kOption, "FrameWithin", false);
  s.ScreenOnly = ini.ReadBool(kOption, "ScreenOnly", false);
  s.FrameColor = ini.ReadInteger(kOption, "FrameColor", 0);
  s.AfterClear = ini.ReadBool(kSaveOption, "AfterClear", false);
  s.AfterDelete = ini.ReadBool(kSaveOption, "AfterDelete", false);
  return s;
}

Status WriteSettings(IniFile& ini, const StoredSettings& s) {
  Status status = Status::Ok();
  // Each write runs only while every earlier one succeeded.
  const auto write = [&status](auto&& write_key) {
    if (status) status = write_key();
  };
  write([&] { return ini.WriteString(kSave, "OutputFolder", s.OutputFolder); });
  write([&] { return ini.WriteString(kCollFolList, "List", StoredCommaText(CommaText(s.List))); });
  write([&] { return ini.WriteInteger(kCollFolList, "NowSelect", s.NowSelect); });
  write([&] { return ini.WriteBool(kOption, "DrawFrame", s.DrawFrame); });
  write([&] { return ini.WriteBool(kOption, "FrameWithin", s.FrameWithin); });
  write([&] { return ini.WriteBool(kOption, "ScreenOnly", s.ScreenOnly); });
  write([&] { return ini.WriteInteger(kOption, "FrameColor", s.FrameColor); });
  write([&] { return ini.WriteBool(kSaveOption, "AfterClear", s.AfterClear); });
  write([&] { return ini.WriteBool(kSaveOption, "AfterDelete", s.AfterDelete); });
  return status;
}

Rgb ColorOfValue(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  return Rgb{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
             static_cast<std::uint8_t>((v >> 16) & 0xFF)};
}

std::int32_t ValueOfColor(Rgb colour) {
  return static_cast<std::int32_t>(colour.red | (colour.green << 8) | (colour.blue << 16));
}

}  // namespace velkaron
