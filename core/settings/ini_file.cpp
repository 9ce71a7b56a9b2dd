/*
 * Keeps an INI settings text in memory as a vector of lines, each with its own line ending, so
 * Text() gives back exactly what was read apart from edited lines. Lookups parse lines on demand
 * with ParseLine: FindSection finds the header, SectionEnd the next header, and FindKey the key
 * between them; ReadString and its integer and bool forms build on these. WriteString checks names
 * and value, then edits one line or inserts lines through InsertLine and sets changed_. UpdateFile
 * writes the whole text through WriteFileComplete only when something changed, a file is attached
 * and it was read without failure.
 */
#include "core/settings/ini_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

#include "core/system/complete_write.h"
#include "core/system/paths.h"

namespace velkaron {

namespace {

constexpr std::size_t kNone = std::string_view::npos;
// The UTF-8 byte order mark; only the first line of the text can begin with it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  // '\n' is not needed here because SetText splits lines on it; a '\r' left inside a line counts
  // as a blank.
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != kNone;
}

enum class LineKind { kOther, kSection, kKey };

struct LineParts {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

// What one line of the text is: a "[name]" header, a "name=value" key, or
// anything else (blank, ";" comment, stray text), which is kept but never read.
LineParts ParseLine(std::string_view raw, bool first_line) {
  // Removing the mark lets a header or key on the first line be recognised. Only FindSection and
  // ReadString can reach index 0; FindKey and SectionEnd start after a header and pass false.
  if (first_line && raw.starts_with(kByteOrderMark)) raw.remove_prefix(kByteOrderMark.size());
  const std::string_view line = Trim(raw);
  LineParts parts;
  if (line.empty() || line.front() == ';') return parts;
  if (line.front() == '[') {
    // A line starting with '[' but holding no ']' falls through and is read as a key if it has
    // '=': "[x=1" sets key "[x" to "1".
    const std::size_t close = line.rfind(']');
    if (close != kNone && close > 0) {
      parts.kind = LineKind::kSection;
      // Text after the last ']' is ignored, so "[Save] ; note" names the section "Save".
      parts.name = Trim(line.substr(1, close - 1));
      return parts;
    }
  }
  // The first '=' splits, so a value may itself hold '=': "a=b=c" sets a to "b=c".
  const std::size_t eq = line.find('=');
  if (eq == kNone) return parts;
  parts.kind = LineKind::kKey;
  parts.name = Trim(line.substr(0, eq));
  parts.value = Trim(line.substr(eq + 1));
  return parts;
}

// A value that begins and ends with the same quote character comes back
// without those two characters.
std::string_view StripQuotes(std::string_view value) {
  // Needing two characters keeps a value that is a single quote character as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The integer forms of a settings value; false for anything else or for a
// number outside the signed 32-bit range.
bool ParseInteger(std::string_view s, std::int32_t& out) {
  // magnitude is 64-bit and checked after every digit, so it never grows past kMax * 16 + 15 and
  // cannot overflow.
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  s.remove_prefix(i);

  std::int64_t magnitude = 0;
  // Hexadecimal takes no sign and only a lowercase "0x"; "$FF" gives 255, and anything above
  // 0x7FFFFFFF fails instead of turning negative.
  if (s.starts_with('$') || s.starts_with("0x")) {
    s.remove_prefix(s.front() == '$' ? 1 : 2);
    if (s.empty()) return false;
    for (char c : s) {
      const int digit = HexDigit(c);
      if (digit < 0) return false;
      magnitude = magnitude * 16 + digit;
      if (magnitude > kMax) return false;
    }
    out = static_cast<std::int32_t>(magnitude);
    return true;
  }

  const bool negative = s.starts_with('-');
  if (negative || s.starts_with('+')) s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // One past kMax is allowed so "-2147483648" fits; the check after the loop rejects that
    // magnitude without the sign, so "2147483648" fails.
    if (magnitude > kMax + 1) return false;
  }
  if (!negative && magnitude > kMax) return false;
  out = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// Reads the whole file; a missing file is an empty text.
Status ReadWholeFile(const std::string& path, std::string& text, bool& exists) {
  namespace fs = std::filesystem;
  const fs::path file = PathFromUtf8(path);
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // A path that does not exist leaves text empty and the load successful, so the first UpdateFile
  // after a write creates the file.
  exists = fs::exists(status);
  if (!exists) return Status::Ok();
  if (fs::is_directory(status)) return Status::Fail(Problem::kSettingsIsFolder);
  std::ifstream in(file, std::ios::binary);
  if (!in) return Status::Fail(Problem::kSettingsCannotOpen);
  // Opened in binary mode, so the bytes arrive as stored and SetText sees every "\r\n" itself.
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return Status::Fail(Problem::kSettingsCannotRead);
  return Status::Ok();
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)), has_file_(true) {
  std::string text;
  bool exists = false;
  // A failed load leaves lines_ empty, so every read gives its default and UpdateFile refuses to
  // write.
  load_status_ = ReadWholeFile(path_, text, exists);
  if (load_status_) SetText(text);
}

IniFile IniFile::FromText(std::string_view text) {
  IniFile ini;
  ini.SetText(text);
  return ini;
}

void IniFile::SetText(std::string_view text) {
  lines_.clear();
  while (!text.empty()) {
    // Example: "a\r\nb" gives the lines ("a", "\r\n") and ("b", ""); "a\n" gives only ("a", "\n"),
    // with no empty line after it, so Text() returns the input unchanged.
    const std::size_t newline = text.find('\n');
    std::string_view body = text.substr(0, newline);
    std::string_view ending;
    if (newline != kNone) {
      ending = "\n";
      if (body.ends_with('\r')) {
        body.remove_suffix(1);
        ending = "\r\n";
      }
    }
    lines_.push_back(Line{std::string(body), std::string(ending)});
    text.remove_prefix(newline == kNone ? text.size() : newline + 1);
  }
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_) text += line.text + line.ending;
  return text;
}

std::size_t IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const LineParts parts = ParseLine(lines_[i].text, i == 0);
    if (parts.kind == LineKind::kSection && SameText(parts.name, section)) return i;
  }
  return kNone;
}

std::size_t IniFile::SectionEnd(std::size_t section_line) const {
  std::size_t i = section_line + 1;
  while (i < lines_.size() && ParseLine(lines_[i].text, false).kind != LineKind::kSection) ++i;
  return i;
}

std::size_t IniFile::FindKey(std::size_t section_line, std::string_view key) const {
  const std::size_t end = SectionEnd(section_line);
  for (std::size_t i = section_line + 1; i < end; ++i) {
    const LineParts parts = ParseLine(lines_[i].text, false);
    if (parts.kind == LineKind::kKey && SameText(parts.name, key)) return i;
  }
  return kNone;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view default_value) const {
  const std::size_t section_line = FindSection(section);
  if (section_line == kNone) return std::string(default_value);
  const std::size_t key_line = FindKey(section_line, key);
  if (key_line == kNone) return std::string(default_value);
  return std::string(StripQuotes(ParseLine(lines_[key_line].text, key_line == 0).value));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t default_value) const {
  // A key that is missing gives the default like any text that is no number.
  std::int32_t value = 0;
  // The empty default is no number, so a missing key and a key with an empty value both fall back
  // to default_value.
  return ParseInteger(ReadString(section, key, ""), value) ? value : default_value;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool default_value) const {
  // Example: "2" and "-1" read as true, "0" as false, "yes" gives default_value.
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

std::string IniFile::NewLineEnding() const {
  // Added lines copy the first line's ending, so a CRLF file stays CRLF; an empty text or one
  // unterminated line gets "\n".
  return !lines_.empty() && !lines_.front().ending.empty() ? lines_.front().ending : "\n";
}

void IniFile::InsertLine(std::size_t at, std::string text) {
  // A last line that had no ending gets one here, else the inserted line would be joined onto it
  // when Text() concatenates.
  if (at > 0 && lines_[at - 1].ending.empty()) lines_[at - 1].ending = NewLineEnding();
  const std::string ending = NewLineEnding();
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), ending});
}

Status IniFile::WriteString(std::string_view section, std::string_view key,
                            std::string_view value) {
  // All checks run before changed_ is set or any line is touched, so a failing call leaves the
  // text and its state as they were.
  if (HasLineBreak(section) || section.find(']') != kNone)
    return Status::Fail(Problem::kSettingsNameCannotBeStored, {.name = "section"});
  if (HasLineBreak(key) || key.find('=') != kNone) {
    return Status::Fail(Problem::kSettingsNameCannotBeStored, {.name = "key"});
  }
  if (HasLineBreak(value)) return Status::Fail(Problem::kSettingsValueHasLineBreak);
  // Set even when the value is the same as before, so the next UpdateFile writes the file.
  changed_ = true;

  std::string key_line(key);
  key_line += '=';
  key_line += value;
  const std::size_t section_line = FindSection(section);
  if (section_line == kNone) {
    // A new section goes at the end, set apart from what is there by a blank line.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) InsertLine(lines_.size(), "");
    std::string header(1, '[');
    header += section;
    header += ']';
    InsertLine(lines_.size(), std::move(header));
    InsertLine(lines_.size(), key_line);
    return Status::Ok();
  }

  const std::size_t found = FindKey(section_line, key);
  if (found != kNone) {
    // Keep everything up to the '=' as it was: spelling, case and indentation.
    std::string& text = lines_[found].text;
    // The found line always holds '=' because ParseLine classed it as a key; everything after the
    // first '=' is replaced, so "  Width = 10" written with 20 becomes "  Width =20".
    text.erase(text.find('=') + 1);
    text += value;
    return Status::Ok();
  }

  // After the section's last line that is not blank, so the blank lines that
  // set it apart from the next section stay between them.
  std::size_t at = SectionEnd(section_line);
  while (at > section_line + 1 && Trim(lines_[at - 1].text).empty()) --at;
  InsertLine(at, key_line);
  return Status::Ok();
}

Status IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

Status IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

Status IniFile::UpdateFile() {
  // Nothing written means no disk access at all, even for a file that failed to load.
  if (!changed_) return Status::Ok();
  if (!has_file_) return Status::Fail(Problem::kSettingsNoFile);
  if (!load_status_) return Status::Fail(Problem::kSettingsKeptUnread);
  if (IsWriteProtected(path_)) return Status::Fail(Problem::kSettingsWriteProtected);
  const std::string text = Text();
  Status written = WriteFileComplete(
      path_, {std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())},
      {.sync_to_disk = true, .keep_existing_file = true});
  // On failure changed_ stays true, so a later call tries the write again.
  if (written) changed_ = false;
  return written;
}

}  // namespace velkaron
