// Reads the bytes as a settings text the way the program does at start, then
// writes the values back and checks that they survive another read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/comma_text.h"
#include "core/settings/ini_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsDecimalInteger(const std::string& text, std::int32_t value) {
  return text == std::to_string(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velkaron::IniFile;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IniFile ini = IniFile::FromText(text);

  const std::string output = ini.ReadString("Save", "OutputFolder", "/app");
  const std::vector<std::string> folders =
      velkaron::ParseCommaText(ini.ReadString("CollFolList", "List", ""));
  const std::int32_t now_select =
      ini.ReadInteger("CollFolList", "NowSelect", folders.empty() ? -1 : 0);
  const bool draw_frame = ini.ReadBool("Option", "DrawFrame", false);
  const std::int32_t frame_color = ini.ReadInteger("Option", "FrameColor", 0);
  const bool after_delete = ini.ReadBool("SaveOption", "AfterDelete", true);

  // Reading is not changed by the text being written back out unchanged.
  Require(IniFile::FromText(ini.Text()).ReadString("Save", "OutputFolder", "/app") == output);
  Require(ini.Text() == text);

  // Any list read comes back whole through its comma text.
  const std::string comma_text = velkaron::CommaText(folders);
  Require(velkaron::ParseCommaText(comma_text) == folders);

  // Written values read back, and the text's other keys stay as they were.
  const bool list_written =
      ini.WriteString("CollFolList", "List", velkaron::StoredCommaText(comma_text)).ok();
  Require(ini.WriteInteger("CollFolList", "NowSelect", now_select).ok());
  Require(ini.WriteBool("Option", "DrawFrame", draw_frame).ok());
  Require(ini.WriteInteger("Option", "FrameColor", frame_color).ok());
  Require(ini.WriteBool("SaveOption", "AfterDelete", after_delete).ok());
  const IniFile back = IniFile::FromText(ini.Text());
  if (list_written) {
    Require(velkaron::ParseCommaText(back.ReadString("CollFolList", "List", "")) == folders);
  }
  Require(IsDecimalInteger(back.ReadString("CollFolList", "NowSelect", ""), now_select));
  Require(back.ReadInteger("CollFolList", "NowSelect", 12345) == now_select);
  Require(back.ReadBool("Option", "DrawFrame", !draw_frame) == draw_frame);
  Require(back.ReadInteger("Option", "FrameColor", 12345) == frame_color);
  Require(back.ReadBool("SaveOption", "AfterDelete", !after_delete) == after_delete);
  Require(back.ReadString("Save", "OutputFolder", "/app") == output);
  return 0;
}
