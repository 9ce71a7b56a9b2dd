// Converts arbitrary bytes in memory, as the browser edition does, with the
// options drawn from the input's first bytes. A PNG is read back through
// libspng and must hold exactly the pixels of the BMP of the same options.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/export/conversion.h"
#include "fits_the_fuzzer.h"
#include "png_reader.h"

using namespace velkaron;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint8_t choice = data[0];
  ConversionOptions options;
  options.screen_only = choice & 1;
  options.frame = static_cast<FrameMode>(((choice >> 1) & 3) % 3);
  options.format = (choice & 8) ? OutputFormat::kPng : OutputFormat::kBmp;
  options.frame_colour = {data[1], data[2], data[3]};
  constexpr std::string_view kNames[] = {"x.pdb", "x.BSV", "x", "x.bsv.pdb"};
  const std::string_view name = kNames[data[4] % 4];
  const std::span<const std::uint8_t> capture(data + 5, size - 5);
  if (!FitsTheFuzzer(capture, name)) return 0;

  const MemoryConversion converted = ConvertCaptureBytes(capture, name, options);
  if (!converted.status.ok() || options.format != OutputFormat::kPng) return 0;

  ConversionOptions as_bmp = options;
  as_bmp.format = OutputFormat::kBmp;
  const MemoryConversion bmp = ConvertCaptureBytes(capture, name, as_bmp);
  if (!bmp.status.ok()) __builtin_trap();  // the PNG was made, so the BMP must be
  const fixtures::DecodedPng png = fixtures::DecodePng(converted.file);
  if (!png.reason.empty()) __builtin_trap();
  std::vector<std::uint8_t> again;
  Capture decoded{.picture = png.picture};
  if (!ConvertCapture(decoded, ConversionOptions{}, again)) __builtin_trap();
  if (again != bmp.file) __builtin_trap();
  return 0;
}
