#include "core/settings/settings_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings/settings_file.h"
#include "core/system/paths.h"

namespace velkaron {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
  return path;
}

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config.
std::string ConfigFolder(std::string_view home, std::string_view config_home) {
  if (!config_home.empty() && config_home.front() == '/') {
    return WithoutTrailingSeparators(std::string(config_home));
  }
  return IncludeTrailingSeparator(home) + ".config";
}

}  // namespace

SettingsPlace ChooseSettingsPlace(const SettingsPlaceFacts& facts) {
  if (!facts.installed && facts.app_folder_writable) {
    return {SettingsFilePath(facts.app_folder), facts.app_folder};
  }
  SettingsPlace place;
  place.settings_file = IncludeTrailingSeparator(ConfigFolder(facts.home, facts.config_home)) +
                        "velkaron/Velkaron.ini";
  place.default_output_folder = !facts.pictures_folder.empty() ? facts.pictures_folder : facts.home;
  return place;
}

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
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      value = std::string(home) + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;
    }
    found = WithoutTrailingSeparators(value);  // the last setting counts
  }
  if (found == WithoutTrailingSeparators(std::string(home))) return "";
  return found;
}

SettingsPlaceFacts GatherSettingsPlaceFacts(const std::string& app_folder,
                                            const std::string& install_mark) {
  SettingsPlaceFacts facts;
  facts.app_folder = app_folder;
  std::error_code ec;
  facts.installed = !install_mark.empty() &&
                    std::filesystem::is_regular_file(
                        PathFromUtf8(IncludeTrailingSeparator(app_folder) + install_mark), ec);
  // A program at the root has no folder of its own to keep settings in.
  facts.app_folder_writable = !app_folder.empty() && access(app_folder.c_str(), W_OK) == 0;
  facts.home = Environment("HOME");
  facts.config_home = Environment("XDG_CONFIG_HOME");
  std::ifstream user_dirs(
      PathFromUtf8(ConfigFolder(facts.home, facts.config_home) + "/user-dirs.dirs"));
  if (user_dirs) {
    std::stringstream text;
    text << user_dirs.rdbuf();
    const std::string pictures = PicturesFolderOf(text.str(), facts.home);
    if (DirectoryExists(pictures)) facts.pictures_folder = pictures;
  }
  return facts;
}

Status MakeSettingsFolder(const std::string& settings_file) {
  const std::string folder = ExtractFileDir(settings_file);
  if (folder.empty() || DirectoryExists(folder)) return Status::Ok();
  if (HasNulByte(folder)) return Status::Fail(Problem::kNameHoldsNul);
  // Parents first: the configuration folder itself may be missing too.
  if (Status s = MakeSettingsFolder(folder); !s) return s;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return Status::Fail(Problem::kCannotMakeFolder, {.system_error = errno, .name = folder});
  }
  return Status::Ok();
}

}  // namespace velkaron
