#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "core/types/status.h"

namespace velkaron {

// Writes the pieces, one after the other, to path completely or not at all:
// a new temporary file beside path takes every byte, each write and the
// close are checked, and it is renamed over path. On any failure it is
// removed again and path keeps what it held. With sync_to_disk the bytes
// are on the disk before the rename.
Status WriteFileComplete(const std::string& path,
                         std::initializer_list<std::span<const std::uint8_t>> pieces,
                         bool sync_to_disk = false);

}  // namespace velkaron
