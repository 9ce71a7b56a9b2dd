#pragma once

#include <cstdint>
#include <string>

#include "core/types/bitmap.h"
#include "core/types/status.h"

namespace velkaron {

// Cuts picture down to the handheld's screen area in place. With the side
// strip the screen area is screen_extent columns (the right-hand ones when
// the strip was moved first), else the top screen_extent rows. An extent of
// zero or less, or one the picture does not exceed, cuts nothing, so a
// second cut of the same picture changes nothing.
Status CutToScreenArea(Bitmap& picture, std::uint8_t layout_flags, std::int32_t screen_extent);

// A copy of picture with a one-pixel frame of colour: over the picture's
// outer ring (within) or as a ring added around it (2 pixels wider and
// higher).
Status MakeFramedCopy(const Bitmap& picture, bool within, Rgb colour, Bitmap& framed);

}  // namespace velkaron
