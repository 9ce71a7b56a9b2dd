#include "core/system/file_search.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/system/paths.h"

namespace velkaron {

std::vector<std::string> FindFiles(const std::string& folder, std::string_view pattern) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(PathFromUtf8(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = Utf8FromPath(it->path().filename());
    if (name.empty() || name.front() == '.' || !MatchesMask(name, pattern)) continue;
    // is_regular_file follows links: a link to a file counts, one to a folder does not.
    std::error_code status_ec;
    if (!it->is_regular_file(status_ec)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace velkaron
