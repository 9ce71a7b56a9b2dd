#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/system/complete_write.h"
#include "core/types/bitmap.h"
#include "core/types/status.h"

namespace velkaron {

inline constexpr std::size_t kBmpHeadersSize = 54;

// The 54 bytes of file and info header of an uncompressed 24-bit BMP.
std::vector<std::uint8_t> BmpHeaders(const Bitmap& picture);

// The whole BMP file of picture: the headers, then the pixel block.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& picture);

// Writes picture as a 24-bit bottom-up BMP. The file is written completely
// or not at all: a temporary file beside it is written, checked, closed and
// renamed over the target, and removed again when anything fails. With
// write.next_free_name it replaces no file and placed gets the name taken.
Status WriteBmpFile(const Bitmap& picture, const std::string& path,
                    const CompleteWriteOptions& write = {}, std::string* placed = nullptr);

}  // namespace velkaron
