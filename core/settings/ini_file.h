#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types/status.h"

namespace velkaron {

// A settings file in the INI layout: "[Section]" lines open sections, "Key=Value"
// lines set keys. Section and key names are matched without regard to ASCII
// case; names and values are taken without the blanks around them. The text is
// UTF-8 and held in memory: writes change only the key's own line (or add one),
// and UpdateFile() puts the whole text on disk in one piece.
//
// When a section or key appears more than once, the first one is read and
// written; later ones are kept in the text as they are.
class IniFile {
 public:
  // Reads the file at path if it exists. A missing file reads as empty and is
  // created by the first UpdateFile() after a write.
  explicit IniFile(std::string path);

  // A text with no file behind it; UpdateFile() refuses to write it.
  static IniFile FromText(std::string_view text);

  // Fail when the file exists but could not be read; its keys then read as
  // missing and UpdateFile() will not replace it.
  const Status& load_status() const { return load_status_; }

  const std::string& path() const { return path_; }

  // The value of the key, whole, with one pair of enclosing quotes (both '"'
  // or both '\'') taken off. A missing section or key gives default_value; a
  // key with an empty value gives the empty string.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;

  // The string value as a signed 32-bit number: leading spaces, then an
  // optional sign and decimal digits, or hexadecimal digits after "$" or "0x".
  // Anything else, and a number out of range, gives default_value.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t default_value) const;

  // Any nonzero integer is true; a value that is no integer gives default_value.
  bool ReadBool(std::string_view section, std::string_view key, bool default_value) const;

  // Replaces the key's value in place, or adds the key at the end of its
  // section, or the section at the end of the text. Fails (changing nothing)
  // for a value holding a line break, a key holding '=' or a line break, or a
  // section name holding ']' or a line break: the text could not hold them.
  Status WriteString(std::string_view section, std::string_view key, std::string_view value);
  Status WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  Status WriteBool(std::string_view section, std::string_view key, bool value);

  // Writes the text to the file if anything was written since it was read or
  // last updated: to a temporary file in the same folder first, renamed over
  // the file only when every byte reached it. A link is written through to
  // its file, which keeps its permissions; a write-protected file is left
  // alone. On failure the old file is left as it was and no temporary file
  // remains.
  Status UpdateFile();

  // The whole text as it would be written.
  std::string Text() const;

 private:
  struct Line {
    std::string text;    // without its line break
    std::string ending;  // "\n", "\r\n", or empty for a last line without one
  };

  IniFile() = default;
  void SetText(std::string_view text);

  // Index of the first line "[section]", or npos.
  std::size_t FindSection(std::string_view section) const;
  // End of the section whose header is at section_line: the next header or
  // the end of the text.
  std::size_t SectionEnd(std::size_t section_line) const;
  // Index of the first "key=..." line of the section, or npos.
  std::size_t FindKey(std::size_t section_line, std::string_view key) const;
  // Inserts a line before index at, giving the line before it a line break.
  void InsertLine(std::size_t at, std::string text);
  std::string NewLineEnding() const;

  std::string path_;
  Status load_status_ = Status::Ok();
  std::vector<Line> lines_;
  bool has_file_ = false;
  bool changed_ = false;
};

}  // namespace velkaron
