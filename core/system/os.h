#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/types/status.h"

namespace velkaron {

// What POSIX systems and Windows do differently, behind one interface:
// os_posix.cpp and os_windows.cpp (CMake builds the one of the system it
// builds for), together with the path functions of paths.h that differ
// (separators, opening files, seeking). Every name is UTF-8 text; on POSIX
// systems it is the bytes the system gave, whatever they are.

// The program's arguments after its name: argv as given on POSIX, the
// wide command line in UTF-8 on Windows (argv there holds the ANSI code
// page's guesses at names that code page cannot spell).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output and error take UTF-8 text: a Windows console is switched
// to UTF-8 until the program ends; elsewhere nothing changes.
void UseUtf8Console();

// A path that names the same file from any folder: "/x" on POSIX; "C:\x",
// "C:/x" and "\\server\share" on Windows.
bool IsAbsolutePath(std::string_view path);

// A file name that Windows would take for one of its devices (CON, PRN,
// AUX, NUL, COM0 to COM9 and LPT0 to LPT9, also with a superscript digit,
// in any case, alone or before spaces and a dot: "nul.x.BMP", "COM1 .BMP")
// gets a "_" after the device's name: "nul_.x.BMP". Any other name, and
// every name on POSIX systems, stays as it is.
std::string WithoutDeviceName(std::string file_name);

// Makes the folder, which must not exist yet, for its owner alone (0700 on
// POSIX; Windows gives a new folder the rights of its parent, which in a
// user's profile are the user's). EEXIST-like failures are the caller's.
Status MakePrivateFolder(const std::string& folder);

// The user may create files in the folder.
bool CanCreateFilesIn(const std::string& folder);

// The user's own folders, as the desktop knows them. On POSIX: $HOME,
// $XDG_CONFIG_HOME as set, and the pictures folder of user-dirs.dirs. On
// Windows: the profile, the roaming application data folder (%APPDATA%) and
// the Pictures known folder. Empty where there is none.
struct UserFolders {
  std::string home;
  std::string config_home;
  std::string pictures;
};
UserFolders FindUserFolders();

}  // namespace velkaron
