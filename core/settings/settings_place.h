#pragma once

#include <string>
#include <string_view>

#include "core/system/user_dirs.h"
#include "core/types/status.h"

namespace velkaron {

// Where the settings file lies and which folder the save folder starts as.
// An installed program (one in the prefix it was installed to, known by the
// mark its install left) keeps the settings in the user's configuration
// folder and starts with the user's pictures folder, else the home folder,
// whoever runs it. A program kept in a folder of its own keeps both in that
// folder when it can write it, and is treated as installed otherwise.
struct SettingsPlace {
  std::string settings_file;          // full path of Velkaron.ini
  std::string default_output_folder;  // the save folder when the settings name none
};

// What the choice depends on, gathered once at start.
struct SettingsPlaceFacts {
  std::string app_folder;            // the executable's folder
  bool app_folder_writable = false;  // the user may create files in it
  std::string home;                  // $HOME (the profile on Windows)
  std::string config_home;           // $XDG_CONFIG_HOME as set, may be empty (%APPDATA%)
  std::string pictures_folder;       // the pictures folder when it exists, else empty
  bool installed = false;            // the install's mark lies beside the program
};

SettingsPlace ChooseSettingsPlace(const SettingsPlaceFacts& facts);

// The facts of the running program and user: the install's mark (the file
// install_mark names, relative to the program's folder), the folder's write
// access and the user's folders (FindUserFolders).
SettingsPlaceFacts GatherSettingsPlaceFacts(const std::string& app_folder,
                                            const std::string& install_mark);

// Makes the folder of the settings file when it is missing, as the user's
// own (0700), so that the settings can be written into it.
Status MakeSettingsFolder(const std::string& settings_file);

}  // namespace velkaron
