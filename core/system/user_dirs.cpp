/*
 * Finds the pictures folder in the text of a user-dirs.dirs file: PicturesFolderOf reads it line
 * by line, and WithoutTrailingSlashes trims both each value found and the home folder so that the
 * two compare alike.
 */
#include "core/system/user_dirs.h"

#include <sstream>

#include "core/system/paths.h"

namespace velkaron {

namespace {

// user-dirs.dirs is a POSIX desktop's file: its separator is '/' wherever
// it is read.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string PicturesFolderOf(std::string_view user_dirs, std::string_view home) {
  std::string found;
  std::istringstream lines{std::string(user_dirs)};
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 17, "XDG_PICTURES_DIR=") != 0) continue;
    std::string value = line.substr(start + 17);
    if (value.size() < 2 || value.front() != '"') continue;
    const std::size_t close = value.find('"', 1);
    if (close == std::string::npos) continue;
    value = value.substr(1, close - 1);
    if (HasNulByte(value)) continue;  // names no folder
    // Only "$HOME" alone or followed by '/' is replaced: with home "/home/u", "$HOME/Pictures"
    // becomes "/home/u/Pictures", while "$HOMEX" fails the absolute-path test below and is
    // skipped.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      value = std::string(home) + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;
    }
    found = WithoutTrailingSlashes(value);  // the last setting counts
  }
  // With trailing slashes stripped from both, "/home/u/" and "/home/u" count as one folder.
  if (found == WithoutTrailingSlashes(std::string(home))) return "";
  return found;
}

}  // namespace velkaron
