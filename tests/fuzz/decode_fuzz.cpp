// Decodes arbitrary bytes as a picture stream.
#include <cstdint>
#include <vector>

#include "core/capture/picture_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> stream(data, data + size);
  velkaron::Bitmap target;
  std::uint8_t layout_flags = 0;
  std::int32_t screen_extent = 0;
  velkaron::DecodePicture(stream, target, layout_flags, screen_extent);
  velkaron::PictureFacts facts;
  velkaron::DescribePicture({data, size}, facts);
  return 0;
}
