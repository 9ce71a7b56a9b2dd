#pragma once

#include <string>
#include <string_view>

namespace velkaron {

// XDG_PICTURES_DIR of a user-dirs.dirs text ("$HOME/Pictures" or an
// absolute path in double quotes), with $HOME replaced; empty when the text
// names none, or names the home folder itself (a folder switched off).
std::string PicturesFolderOf(std::string_view user_dirs, std::string_view home);

}  // namespace velkaron
