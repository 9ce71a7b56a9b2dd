#pragma once

#include <cstdint>
#include <string>

#include "core/types/bitmap.h"
#include "core/types/status.h"

namespace velkaron {

// Cuts picture down to the handheld's screen area in place. With the side
// strip the screen area is ScreenExtent columns (the right-hand ones when
// the strip was moved first), else the top ScreenExtent rows. An extent of
// zero or less, or one the picture does not exceed, cuts nothing, so a
// second cut of the same picture changes nothing.
Status CutToScreenArea(Bitmap& picture, std::uint8_t LayoutFlags, std::int32_t ScreenExtent);

// A copy of picture with a one-pixel frame of colour: over the picture's
// outer ring (within) or as a ring added around it (2 pixels wider and
// higher).
Status MakeFramedCopy(const Bitmap& picture, bool within, Rgb colour, Bitmap& framed);

// Writes the framed copy of picture (see MakeFramedCopy) as a BMP file,
// completely or not at all; picture itself is left as it is.
Status WriteFramedBmpFile(const Bitmap& picture, bool within, Rgb colour, const std::string& path);

}  // namespace velkaron
