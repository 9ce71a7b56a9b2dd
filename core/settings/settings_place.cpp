#include "core/settings/settings_place.h"

#include <filesystem>
#include <utility>

#include "core/settings/settings_file.h"
#include "core/system/os.h"
#include "core/system/paths.h"

namespace velkaron {

namespace {

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
  return path;
}

// The user's configuration folder: $XDG_CONFIG_HOME (%APPDATA% on Windows)
// when it is an absolute path, else ~/.config.
std::string ConfigFolder(std::string_view home, std::string_view config_home) {
  if (IsAbsolutePath(config_home)) {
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
  place.settings_file =
      IncludeTrailingSeparator(
          IncludeTrailingSeparator(ConfigFolder(facts.home, facts.config_home)) + "velkaron") +
      "Velkaron.ini";
  place.default_output_folder = !facts.pictures_folder.empty() ? facts.pictures_folder : facts.home;
  return place;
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
  facts.app_folder_writable = !app_folder.empty() && CanCreateFilesIn(app_folder);
  UserFolders user = FindUserFolders();
  facts.home = std::move(user.home);
  facts.config_home = std::move(user.config_home);
  if (DirectoryExists(user.pictures)) facts.pictures_folder = std::move(user.pictures);
  return facts;
}

Status MakeSettingsFolder(const std::string& settings_file) {
  const std::string folder = ExtractFileDir(settings_file);
  if (folder.empty() || DirectoryExists(folder)) return Status::Ok();
  if (HasNulByte(folder)) return Status::Fail(Problem::kNameHoldsNul);
  // Parents first: the configuration folder itself may be missing too.
  if (Status s = MakeSettingsFolder(folder); !s) return s;
  // One made at the same moment by another start is as good.
  if (Status made = MakePrivateFolder(folder); !made && !DirectoryExists(folder)) return made;
  return Status::Ok();
}

}  // namespace velkaron
