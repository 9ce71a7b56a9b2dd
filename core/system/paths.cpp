#include "core/system/paths.h"

#include <filesystem>

namespace velkaron {

namespace {

// Index of the last separator, or npos.
std::size_t LastSeparator(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i - 1;
  }
  return std::string_view::npos;
}

// Index where the file name's extension begins, or npos without a dot.
std::size_t ExtensionStart(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  const std::size_t name_start = sep == std::string_view::npos ? 0 : sep + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < name_start) return std::string_view::npos;
  return dot;
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Length of the UTF-8 character at text[i]. A byte that does not begin a
// whole, well-formed sequence (a Latin-1 or Shift-JIS name, say) is a
// character of its own, so it never swallows the bytes after it.
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t len = lead >= 0xF0 && lead <= 0xF4   ? 4
                          : lead >= 0xE0                 ? 3
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                                                         : 1;
  if (len == 1 || i + len > text.size()) return 1;
  for (std::size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return len;
}

}  // namespace

std::string ExtractFileName(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string ExtractFileDir(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep));
}

std::string FileExtension(std::string_view path) {
  const std::size_t dot = ExtensionStart(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string WithExtension(std::string_view path, std::string_view ext) {
  std::string result(path.substr(0, std::min(ExtensionStart(path), path.size())));
  result += ext;
  return result;
}

std::string IncludeTrailingSeparator(std::string_view folder) {
  std::string result(folder);
  if (result.empty() || !IsPathSeparator(result.back()) || result.back() == ':') {
    result += SeparatorAfter(folder);
  }
  return result;
}

std::string AppFolderOf(std::string_view executable_path) {
  const std::size_t sep = LastSeparator(executable_path);
  if (sep == std::string_view::npos) return std::string();
  // A drive's ':' stays: "C:" alone is the drive's current folder.
  const bool droppable = executable_path[sep] != ':';
  if (droppable && sep >= 1 && !IsPathSeparator(executable_path[sep - 1])) {
    return std::string(executable_path.substr(0, sep));
  }
  return std::string(executable_path.substr(0, sep + 1));
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
    const auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) {
  return CompareIgnoringCase(a, b) == 0;
}

namespace {

// Matches one [set] at mask[m] against the character name[n...n+len).
// Returns the mask index after the set, or npos when the set is malformed.
std::size_t MatchSet(std::string_view mask, std::size_t m, std::string_view ch, bool& matched) {
  std::size_t i = m + 1;
  bool negate = false;
  if (i < mask.size() && mask[i] == '!') {
    negate = true;
    ++i;
  }
  bool hit = false;
  while (i < mask.size() && mask[i] != ']') {
    const std::size_t len = CharLength(mask, i);
    std::string_view low = mask.substr(i, len);
    i += len;
    std::string_view high = low;
    if (i + 1 < mask.size() && mask[i] == '-' && mask[i + 1] != ']') {
      const std::size_t hlen = CharLength(mask, i + 1);
      high = mask.substr(i + 1, hlen);
      i += 1 + hlen;
    }
    if (ch.size() == 1 && low.size() == 1 && high.size() == 1) {
      const char c = UpperAscii(ch[0]);
      if (c >= UpperAscii(low[0]) && c <= UpperAscii(high[0])) hit = true;
    } else if (ch == low || ch == high) {
      hit = true;
    }
  }
  if (i >= mask.size()) return std::string_view::npos;
  matched = hit != negate;
  return i + 1;
}

// Matches the one mask token at m (not a '*') against the character at n;
// the position after the token, or npos when it does not match.
std::size_t MatchToken(std::string_view name, std::size_t n, std::string_view mask, std::size_t m) {
  const std::size_t len = CharLength(name, n);
  const std::string_view ch = name.substr(n, len);
  if (mask[m] == '?') return m + 1;
  if (mask[m] == '[') {
    bool matched = false;
    const std::size_t next = MatchSet(mask, m, ch, matched);
    if (next == std::string_view::npos) {
      // A lone '[' is literal.
      return UpperAscii(ch[0]) == '[' && len == 1 ? m + 1 : std::string_view::npos;
    }
    return matched ? next : std::string_view::npos;
  }
  const std::size_t mlen = CharLength(mask, m);
  if (mlen != len) return std::string_view::npos;
  for (std::size_t i = 0; i < len; ++i) {
    if (UpperAscii(mask[m + i]) != UpperAscii(name[n + i])) return std::string_view::npos;
  }
  return m + mlen;
}

}  // namespace

// Every token but '*' takes exactly one character, so the match is greedy
// with one way back: on a mismatch the last '*' takes one character more.
// That keeps it linear in the name for each mask token, whatever the mask.
bool MatchesMask(std::string_view name, std::string_view mask) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t n = 0, m = 0;
  std::size_t star_m = kNone, star_n = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      while (m < mask.size() && mask[m] == '*') ++m;
      if (m == mask.size()) return true;
      star_m = m;
      star_n = n;
      continue;
    }
    if (m < mask.size()) {
      if (const std::size_t next = MatchToken(name, n, mask, m); next != kNone) {
        n += CharLength(name, n);
        m = next;
        continue;
      }
    }
    if (star_m == kNone) return false;
    star_n += CharLength(name, star_n);
    n = star_n;
    m = star_m;
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool HasNulByte(std::string_view path) {
  return path.find('\0') != std::string_view::npos;
}

bool DirectoryExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(PathFromUtf8(path), ec);
}

}  // namespace velkaron
