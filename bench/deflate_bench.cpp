// The picture deflater against zlib at its fastest and its default level,
// on the BMP of a 320 x 480 capture at 16 bits per pixel (the handheld's
// own colours): speed, and the size each one gives.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "capture_builder.h"
#include "core/capture/picture_stream.h"
#include "core/export/bmp_file.h"
#include "core/export/deflate.h"

namespace {

// The decode's status is ignored; the result is the 24-bit BMP of the 320 x 480 card, a 54-byte
// header followed by 480 rows of 960 bytes.
std::vector<std::uint8_t> ScreenBmp() {
  std::vector<std::uint8_t> stream = velkaron::fixtures::EncodePicture(
      velkaron::fixtures::TestCard(320, 480),
      {.bits_per_pixel = 16, .tile_width = 160, .tile_height = 160});
  velkaron::Bitmap picture;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  (void)velkaron::DecodePicture(stream, picture, flags, extent);
  return velkaron::EncodeBmp(picture);
}

// Bytes processed is the iteration count times the input size; size_% is the output as a share of
// the input, so 46085 bytes out of 460854 is about 10%.
void SetCounters(benchmark::State& state, std::size_t in, std::size_t out) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in));
  state.counters["size_%"] = 100.0 * static_cast<double>(out) / static_cast<double>(in);
}

void BM_DeflatePicture(benchmark::State& state) {
  const std::vector<std::uint8_t> bmp = ScreenBmp();
  std::size_t size = 0;
  for (auto _ : state) {
    // 960 is one BMP row in bytes, 320 pixels times 3, with no padding because it is already a
    // multiple of 4.
    const auto deflated = velkaron::DeflatePicture(bmp, 960);
    // The checksum of the 54 header bytes seeds the checksum of the rows, so together they cover
    // the whole file; it is taken every pass, just as the zlib case takes crc32 every pass.
    const std::uint32_t crc = velkaron::Crc32OfRows(std::span(bmp).subspan(54), 960,
                                                    velkaron::Crc32(std::span(bmp).first(54)));
    benchmark::DoNotOptimize(crc);
    size = deflated.size();
  }
  SetCounters(state, bmp.size(), size);
}
BENCHMARK(BM_DeflatePicture);

// The checksum alone, byte by byte and row by row.
void BM_Crc32(benchmark::State& state) {
  const std::vector<std::uint8_t> bmp = ScreenBmp();
  for (auto _ : state) benchmark::DoNotOptimize(velkaron::Crc32(bmp));
  SetCounters(state, bmp.size(), bmp.size());
}
BENCHMARK(BM_Crc32);

void BM_Crc32OfRows(benchmark::State& state) {
  const std::vector<std::uint8_t> bmp = ScreenBmp();
  const std::span<const std::uint8_t> all(bmp);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        velkaron::Crc32OfRows(all.subspan(54), 960, velkaron::Crc32(all.first(54))));
  }
  SetCounters(state, bmp.size(), bmp.size());
}
BENCHMARK(BM_Crc32OfRows);

void BM_Zlib(benchmark::State& state) {
  const std::vector<std::uint8_t> bmp = ScreenBmp();
  // compressBound gives the largest output compress2 can need, so one buffer serves every pass.
  std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(bmp.size())));
  uLongf size = 0;
  for (auto _ : state) {
    // Reset in each pass because compress2 reads it as the room available and then overwrites it
    // with the compressed length.
    size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, bmp.data(), static_cast<uLong>(bmp.size()),
              static_cast<int>(state.range(0)));
    const uLong crc = crc32(0, bmp.data(), static_cast<uInt>(bmp.size()));
    benchmark::DoNotOptimize(crc);
  }
  SetCounters(state, bmp.size(), size);
}
// Level 1 is zlib's fastest, level 6 its default.
BENCHMARK(BM_Zlib)->Arg(1)->Arg(6);

}  // namespace
