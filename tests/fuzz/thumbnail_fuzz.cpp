// Makes a thumbnail of arbitrary bytes: loads them as a capture, cuts the
// screen area and shrinks it to a size drawn from the input.
#include <algorithm>
#include <cstdint>
#include <span>

#include "core/export/conversion.h"
#include "core/export/render.h"
#include "core/export/thumbnail.h"
#include "fits_the_fuzzer.h"

using namespace velkaron;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // 0 and sizes past the picture's own are part of the range on purpose.
  const std::int32_t max_side = (data[0] << 8 | data[1]) % 1100;
  const std::span<const std::uint8_t> bytes(data + 3, size - 3);
  const char* name = (data[2] & 1) ? "x.bsv" : "x.pdb";
  if (!FitsTheFuzzer(bytes, name)) return 0;
  Capture capture;
  if (!LoadCaptureBytes(bytes, name, capture)) return 0;
  if (!CutToScreenArea(capture.picture, capture.layout_flags, capture.screen_extent)) return 0;
  Bitmap thumbnail;
  if (!ShrinkToFit(capture.picture, max_side, thumbnail)) {
    if (max_side >= 1) __builtin_trap();
    return 0;
  }
  const Bitmap& picture = capture.picture;
  const std::int32_t longer = std::max(picture.Width(), picture.Height());
  if (longer <= max_side || picture.Empty()) {
    if (!(thumbnail == picture)) __builtin_trap();
  } else if (std::max(thumbnail.Width(), thumbnail.Height()) != max_side || thumbnail.Width() < 1 ||
             thumbnail.Height() < 1) {
    __builtin_trap();
  }
  return 0;
}
