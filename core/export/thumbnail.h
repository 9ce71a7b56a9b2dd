#pragma once

#include <cstdint>
#include <string>

#include "core/types/bitmap.h"
#include "core/types/status.h"

namespace velkaron {

// A copy of picture at most max_side pixels on its longer side, aspect
// kept (the shorter side truncated, at least one pixel). Each new pixel is
// the rounded mean of the source pixels it covers. A picture that already
// fits is copied unchanged, never enlarged.
Status ShrinkToFit(const Bitmap& picture, std::int32_t max_side, Bitmap& shrunk);

// The thumbnail of a capture file: its screen area shrunk to fit max_side.
// The file is checked as a file named on a command line is: a name ending in
// ".pdb" or ".bsv" must hold that kind of capture, any other name either.
Status MakeThumbnail(const std::string& path, std::int32_t max_side, Bitmap& thumbnail);

}  // namespace velkaron
