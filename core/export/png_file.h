#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/system/complete_write.h"
#include "core/types/bitmap.h"
#include "core/types/status.h"

namespace velkaron {

// The PNG file of picture: 8-bit RGB, no alpha, rows top-down, the same
// pixels a BMP of it holds. A picture without pixels has no PNG form and
// fails.
Status EncodePng(const Bitmap& picture, std::vector<std::uint8_t>& png);

// Writes picture as a PNG file completely or not at all (a temporary file
// beside it, renamed over the target once every byte is written); write
// and placed as for WriteFileComplete.
Status WritePngFile(const Bitmap& picture, const std::string& path,
                    const CompleteWriteOptions& write = {}, std::string* placed = nullptr);

}  // namespace velkaron
