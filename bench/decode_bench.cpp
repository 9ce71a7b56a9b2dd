// Decode speed per depth, against a plain memcpy of the decoded bitmap's
// bytes measured in the same run ("x_memcpy" is decode time / copy time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "capture_builder.h"
#include "core/capture/picture_stream.h"
#include "core/export/bmp_file.h"
#include "core/export/render.h"
#include "core/export/thumbnail.h"

namespace {

using Clock = std::chrono::steady_clock;
using velkaron::Bitmap;

// Builds the encoded stream of a test card at the given bits per pixel, cut into square tiles of
// the given side; every decode benchmark here starts from one of these.
std::vector<std::uint8_t> MakeStream(int width, int height, int depth, int tile) {
  return velkaron::fixtures::EncodePicture(
      velkaron::fixtures::TestCard(width, height),
      {.bits_per_pixel = depth, .tile_width = tile, .tile_height = tile});
}

// The four ranges are width, height, depth and tile side, in the order the ArgNames at the
// registration name them. Manual time means only the DecodePicture call is counted, never the
// refill of the stream before it.
void BM_Decode(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int depth = static_cast<int>(state.range(2));
  const std::vector<std::uint8_t> original =
      MakeStream(width, height, depth, static_cast<int>(state.range(3)));
  // Sized once outside the loop, so the refill in each pass is a plain copy and allocates nothing.
  std::vector<std::uint8_t> stream(original.size());
  Bitmap picture;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  // Sums the same per-pass times given to SetIterationTime, so that x_memcpy compares both totals
  // over one iteration count.
  double decode_seconds = 0;
  for (auto _ : state) {
    std::memcpy(stream.data(), original.data(), original.size());  // the decode converts in place
    const auto start = Clock::now();
    const bool ok = velkaron::DecodePicture(stream, picture, flags, extent).ok();
    const std::chrono::duration<double> took = Clock::now() - start;
    if (!ok) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(picture);
    state.SetIterationTime(took.count());
    decode_seconds += took.count();
  }
  // The same number of plain copies of the decoded bitmap's bytes.
  const auto bytes = picture.BottomUpRows();
  std::vector<std::uint8_t> copy(bytes.size());
  const auto start = Clock::now();
  // Runs exactly state.iterations() times to match the decode loop; ClobberMemory keeps the
  // compiler from dropping copies whose result is never read.
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double> copy_seconds = Clock::now() - start;
  // The per-pass value is the pixel count in millions, which the rate flag turns into pixels per
  // second; a 320 x 480 pass is 0.1536 MPix.
  state.counters["MPix/s"] = benchmark::Counter(static_cast<double>(width) * height / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
  // Above 1 means decoding is slower than copying the same bytes; for example, 2 ms of decode
  // against 0.5 ms of copy gives 4.
  state.counters["x_memcpy"] = decode_seconds / copy_seconds.count();
}

// The five 320 x 480 cases differ only in depth; the 2048 x 2048 case tests a large picture with
// larger tiles.
BENCHMARK(BM_Decode)
    ->ArgNames({"w", "h", "bpp", "tile"})
    ->Args({320, 480, 1, 160})
    ->Args({320, 480, 2, 160})
    ->Args({320, 480, 4, 160})
    ->Args({320, 480, 8, 160})
    ->Args({320, 480, 16, 160})
    ->Args({2048, 2048, 16, 256})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The rest of one conversion: cut, frame and the BMP bytes in memory.
void BM_CutAndFrame(benchmark::State& state) {
  std::vector<std::uint8_t> stream = MakeStream(320, 480, 16, 160);
  Bitmap decoded;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  velkaron::DecodePicture(stream, decoded, flags, extent);
  for (auto _ : state) {
    // Each pass cuts its own copy of the one decode made before the loop, and that copy is part of
    // the timed work.
    Bitmap picture = decoded;
    velkaron::CutToScreenArea(picture, 0, 320);
    Bitmap framed;
    // The colour is red, green, blue in that order, so this is a red frame.
    velkaron::MakeFramedCopy(picture, false, {255, 0, 0}, framed);
    benchmark::DoNotOptimize(framed);
  }
}
BENCHMARK(BM_CutAndFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// Times only the making of an empty 320 x 480 bitmap.
void BM_MakeBitmap(benchmark::State& state) {
  for (auto _ : state) {
    Bitmap b;
    velkaron::Bitmap::Make(320, 480, b);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_MakeBitmap)->Unit(benchmark::kMicrosecond);
}  // namespace

namespace {
// A list's thumbnail of a handheld screen: 320 x 480 into 64 pixels.
void BM_Thumbnail(benchmark::State& state) {
  // The card is built once, so each pass times only the shrink.
  const Bitmap picture = velkaron::fixtures::TestCard(320, 480);
  for (auto _ : state) {
    Bitmap shrunk;
    velkaron::ShrinkToFit(picture, 64, shrunk);
    benchmark::DoNotOptimize(shrunk);
  }
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMicrosecond);
}  // namespace
