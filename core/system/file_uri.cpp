/*
 * Converts between "file:" URIs and local paths. LocalPathOfFileUri checks the scheme and the
 * host, cuts off any query or fragment, and percent-decodes the rest through PercentDecoded.
 * FileUriOfLocalPath escapes every byte outside a small plain set, so decoding the result gives
 * back the same bytes. LocalPathsOfUriList splits a list into lines and keeps the paths
 * LocalPathOfFileUri accepts.
 */
#include "core/system/file_uri.h"

#include <cstring>

#include "core/system/paths.h"

namespace velkaron {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' without two hex digits after it stands for itself.
std::string PercentDecoded(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // i + 2 < size makes sure both digits exist: in "a%41", at i = 1, 3 < 4 holds and "A" is
    // added; a trailing "%4" fails the test and its '%' is kept as it is.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

}  // namespace

std::optional<std::string> LocalPathOfFileUri(std::string_view uri) {
  if (uri.size() < 5 || !SameText(uri.substr(0, 5), "file:")) return std::nullopt;
  std::string_view rest = uri.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !SameText(host, "localhost")) return std::nullopt;
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  // A query or fragment is not part of the file's name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path = PercentDecoded(rest);
  // The system would end the name at a NUL byte and so reach another file.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

std::string FileUriOfLocalPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || std::strchr("/-._~", c) != nullptr;
    // strchr finds the literal's own terminator when given a 0 byte, so that byte is excluded here
    // and escaped as "%00".
    if (plain && byte != 0) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    }
  }
  return uri;
}

std::vector<std::string> LocalPathsOfUriList(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (std::optional<std::string> path = LocalPathOfFileUri(line)) paths.push_back(*path);
  }
  return paths;
}

}  // namespace velkaron
