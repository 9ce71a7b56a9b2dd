#pragma once

// Pictures of more than four megapixels are left to decode_fuzz and
// load_fuzz: encoding or shrinking them adds seconds a run and no new paths.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/capture/capture_file.h"
#include "core/capture/picture_stream.h"

inline bool FitsTheFuzzer(std::span<const std::uint8_t> bytes, std::string_view name) {
  std::vector<std::uint8_t> stream;
  velkaron::ReadPictureStream(bytes, name, stream);
  velkaron::PictureFacts facts;
  if (!velkaron::DescribePicture(stream, facts)) return true;  // fails early anyway
  return facts.width * facts.height <= 4 * 1024 * 1024;
}
