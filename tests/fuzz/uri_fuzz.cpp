// File URIs and names: a decoded path never holds a NUL byte, a path's URI
// decodes to the same bytes, and the name functions and the mask matcher
// take any bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/system/file_uri.h"
#include "core/system/paths.h"

using namespace velkaron;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& path : LocalPathsOfUriList(text)) {
    if (HasNulByte(path)) __builtin_trap();
  }
  if (const auto path = LocalPathOfFileUri(text)) {
    if (HasNulByte(*path)) __builtin_trap();
    if (LocalPathOfFileUri(FileUriOfLocalPath(*path)) != path) __builtin_trap();
  }
  // The input as a path of its own (after a '/', as a local path starts).
  const std::string path = "/" + std::string(text);
  const auto again = LocalPathOfFileUri(FileUriOfLocalPath(path));
  if (HasNulByte(path) ? again.has_value() : again != path) __builtin_trap();

  ExtractFileName(text);
  ExtractFileDir(text);
  WithExtension(text, ".BMP");
  // The first line as a mask for the rest.
  const std::size_t cut = text.find('\n');
  if (cut != std::string_view::npos) MatchesMask(text.substr(cut + 1), text.substr(0, cut));
  return 0;
}
