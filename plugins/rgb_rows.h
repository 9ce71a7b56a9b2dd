#pragma once

// The core's bitmap keeps bottom-up BGR rows; GdkPixbuf and QImage want
// top-down RGB rows. This is most of a plugin's own work on a picture, so
// x86 processors with SSSE3 swap four pixels a step.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/types/bitmap.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define VELKARON_RGB_ROWS_SSSE3 1
#endif

namespace velkaron::plugins {

namespace detail {

inline void SwapPixels(const std::uint8_t* from, std::uint8_t* to, std::int32_t begin,
                       std::int32_t end) {
  // A pixel is read whole before it is written, so from may be to.
  for (std::int32_t x = begin; x < end; ++x) {
    const std::uint8_t blue = from[3 * x];
    to[3 * x] = from[3 * x + 2];
    to[3 * x + 1] = from[3 * x + 1];
    to[3 * x + 2] = blue;
  }
}

#ifdef VELKARON_RGB_ROWS_SSSE3
// Sixteen bytes in and out a step, of which the first twelve are four whole
// pixels; the four after them are written again by the next step. The last
// steps stop two pixels early so that no read or write passes the row.
__attribute__((target("ssse3"))) inline void SwapRowSsse3(const std::uint8_t* from,
                                                          std::uint8_t* to, std::int32_t width) {
  const __m128i swap = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15);
  std::int32_t x = 0;
  for (; x + 6 <= width; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 3 * x), _mm_shuffle_epi8(pixels, swap));
  }
  SwapPixels(from, to, x, width);
}
#endif

}  // namespace detail

// Writes picture's rows top-down as RGB into pixels, rowstride bytes apart.
inline void CopyRgbRows(const Bitmap& picture, std::uint8_t* pixels, std::ptrdiff_t rowstride) {
#ifdef VELKARON_RGB_ROWS_SSSE3
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
#endif
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* from = picture.ScanLine(y);
    std::uint8_t* to = pixels + y * rowstride;
#ifdef VELKARON_RGB_ROWS_SSSE3
    if (ssse3) {
      detail::SwapRowSsse3(from, to, picture.Width());
      continue;
    }
#endif
    detail::SwapPixels(from, to, 0, picture.Width());
  }
}

// Turns picture's own rows into top-down RGB rows in place: the first
// Stride() * Height() bytes of its pixel block then hold what CopyRgbRows
// would write at that rowstride. A caller that takes the pixel block this
// way needs no second picture-sized buffer.
inline void TurnRgbRowsInPlace(Bitmap& picture) {
#ifdef VELKARON_RGB_ROWS_SSSE3
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
#endif
  const auto swap_row = [&](const std::uint8_t* from, std::uint8_t* to) {
#ifdef VELKARON_RGB_ROWS_SSSE3
    // Each step reads its sixteen bytes before writing them, and leaves
    // the four after its pixels as they were, so from may be to.
    if (ssse3) return detail::SwapRowSsse3(from, to, picture.Width());
#endif
    detail::SwapPixels(from, to, 0, picture.Width());
  };
  // The memory order is bottom-up: row y's memory ends up holding row
  // Height() - 1 - y. Rows trade places in pairs through one spare row.
  std::vector<std::uint8_t> spare(picture.Stride());
  for (std::int32_t low = 0, high = picture.Height() - 1; low <= high; ++low, --high) {
    std::uint8_t* first = picture.ScanLine(high);  // lowest address
    std::uint8_t* second = picture.ScanLine(low);
    if (first == second) {
      swap_row(first, first);
      break;
    }
    std::copy_n(first, picture.Stride(), spare.data());
    swap_row(second, first);
    swap_row(spare.data(), second);
  }
}

}  // namespace velkaron::plugins
