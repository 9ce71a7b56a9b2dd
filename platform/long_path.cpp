#include "platform/long_path.h"

namespace velkaron {

std::string ExpandLongPath(const std::string& name, const LongNameLookup& lookup) {
  // Short names only exist where '\\' separates folders. No byte of a UTF-8
  // multi-byte character can be taken for it. An empty rest names no entry.
  std::string remainder = name;
  std::string result;
  while (!remainder.empty()) {
    const std::optional<std::string> found = lookup(remainder);
    if (!found) break;
    result = "\\" + *found + result;
    const std::size_t cut = remainder.rfind('\\');
    remainder = (cut == std::string::npos || cut == 0) ? std::string() : remainder.substr(0, cut);
  }
  return remainder + result;
}

}  // namespace velkaron
