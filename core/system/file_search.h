#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velkaron {

// The names (not paths) of the files in folder whose names match pattern, a
// mask such as "QVL*.PDB" compared without regard to ASCII case. Only regular
// files are yielded, also through a link; folders, links to folders, hidden
// files (names beginning with '.') and anything else are not. The names come
// in byte order so that a search always yields the same sequence. A folder
// that is missing or cannot be read yields nothing. folder may end in a
// separator, as the collect command builds it.
std::vector<std::string> FindFiles(const std::string& folder, std::string_view pattern);

}  // namespace velkaron
