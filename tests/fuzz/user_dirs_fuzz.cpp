// Reads arbitrary bytes as a user-dirs.dirs file: the pictures folder it
// gives is an absolute path without a NUL byte, or nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings/settings_place.h"
#include "core/system/paths.h"

using namespace velkaron;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string_view home : {"/home/me", "/home/me/", "/", ""}) {
    const std::string pictures = PicturesFolderOf(text, home);
    if (pictures.empty()) continue;
    if (pictures[0] != '/' || HasNulByte(pictures)) __builtin_trap();
  }
  return 0;
}
