#pragma once

#include <compare>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/types/status.h"

namespace velkaron {

// Path rules of the program, on UTF-8 strings. The separator is '/' here
// ('\\', '/' and a drive's ':' on Windows). UTF-8 never uses a byte below
// 0x80 inside a multi-byte character, so no part of one is ever taken for a
// separator. (The rules that differ are in os_posix.cpp and os_windows.cpp.)

bool IsPathSeparator(char c);

// The separator to put after folder: '/' here; on Windows '\\', or '/' when
// that is the one folder already uses, so that no name mixes the two.
char SeparatorAfter(std::string_view folder);

// What follows the last separator.
std::string ExtractFileName(std::string_view path);

// Everything before the last separator (the separator dropped), or empty.
std::string ExtractFileDir(std::string_view path);

// The part of the file name from its last dot on; empty without a dot.
std::string FileExtension(std::string_view path);

// The path with the extension of its file name replaced by ext; a file
// name without a dot gets ext appended.
std::string WithExtension(std::string_view path, std::string_view ext);

// The folder text with one separator appended unless it already ends in one.
std::string IncludeTrailingSeparator(std::string_view folder);

// The folder of an executable's full path: cut at the last separator,
// dropping it except at a root ("/prog" gives "/").
std::string AppFolderOf(std::string_view executable_path);

// Equal length and equal bytes, with only ASCII a-z folded to A-Z.
int CompareIgnoringCase(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

// Whether two folder names name one folder by the file system's rule:
// byte for byte here, with ASCII case folded on Windows.
bool SameFolderName(std::string_view a, std::string_view b);

// Whole-name match against a mask of '*', '?' and [set] (also [a-z] and
// [!set]); letters compared without regard to ASCII case.
bool MatchesMask(std::string_view name, std::string_view mask);

// A name with a NUL byte names no file: the system would end it at the NUL
// and reach another file. Every way into the file system below refuses it.
bool HasNulByte(std::string_view path);

// A filesystem path of a UTF-8 string (the empty path for a name with a
// NUL byte), and back.
std::filesystem::path PathFromUtf8(const std::string& path);
std::string Utf8FromPath(const std::filesystem::path& path);

// Opens a file by its UTF-8 name with an fopen mode; null on failure.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Opens path for reading when it is a regular file (also through a link) and
// tells its size. A pipe, a device or a folder is turned away without ever
// being waited on. Null with the reason otherwise.
std::FILE* OpenRegularFile(const std::string& path, std::uint64_t& size, Status& status);

// Moves to an absolute position, in 64 bits.
bool SeekTo(std::FILE* file, std::uint64_t position);

// The path exists and is a folder; an empty text is not.
bool DirectoryExists(const std::string& path);

// Which file a name reaches (through links): equal for two names of one
// file, however spelled.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};
// False when nothing is there, or the system gives no identity.
bool IdentifyFile(const std::string& path, FileIdentity& identity);

}  // namespace velkaron
