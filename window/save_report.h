#pragma once

#include <string>

namespace velkaron {

// The text of the box that ends a save-all run: how many captures were
// saved and how many failed, in Japanese or in English.
std::string SaveAllReport(int saved, int failed, bool japanese);

}  // namespace velkaron
