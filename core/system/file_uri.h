#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaron {

// The local path of a "file:" URI, its percent escapes decoded to the exact
// bytes they stand for (a name from an older system need not be UTF-8).
// Nothing for another scheme, a file on another host, or a path that holds
// a NUL byte (no local file has one).
std::optional<std::string> LocalPathOfFileUri(std::string_view uri);

// The "file:" URI of an absolute local path: every byte but letters, digits,
// '/' and "-._~" percent-encoded, so any name's bytes come back unchanged.
std::string FileUriOfLocalPath(std::string_view path);

// The local paths of a "text/uri-list", in order: one URI per line,
// comment lines and other URIs passed over.
std::vector<std::string> LocalPathsOfUriList(std::string_view list);

}  // namespace velkaron
