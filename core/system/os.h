#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/types/status.h"

namespace velkaron {

// What POSIX systems and Windows do differently, behind one interface:
// os_posix.cpp and os_windows.cpp (CMake builds the one of the system it
// builds for). They also define the functions of paths.h, placing.h,
// complete_write.h and ending_signals.h that differ (separators, opening
// files, seeking, file identity, syncing a folder, write protection, the
// ending signals). Every name is UTF-8 text; on POSIX systems it is the
// bytes the system gave, whatever they are.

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

// The system's ways of giving a complete file its name, behind PlacingCalls
// (placing.h). Each answers 0 or errno's value for its failure: EEXIST when
// the name is taken. Names are UTF-8.
int SystemRenameNoReplace(const char* from, const char* to);  // ENOSYS where there is none
int SystemLink(const char* from, const char* to);
int SystemReserve(const char* to);                   // an empty file, made only if the name is free
int SystemRename(const char* from, const char* to);  // replaces what is there
int SystemRemove(const char* path);

// The bytes written to file (flushed) are on the disk.
bool SyncFile(std::FILE* file);

// file, about to replace path, gets path's permission bits (POSIX); true
// when there is nothing to give.
bool GiveModeOf(const std::string& path, std::FILE* file);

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
