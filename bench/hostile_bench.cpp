// What broken input costs: the peak memory that decoding a tiny stream
// with a huge declared picture adds (it must stay a few megabytes), and
// mask matching with many stars.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "capture_builder.h"
#include "core/capture/picture_stream.h"
#include "core/system/paths.h"

namespace {

// A field of /proc/self/status in KiB.
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

// Peak resident memory added by one decode of each tiny stream, in KiB:
// the peak mark is reset before each decode.
void BM_TinyStreamPeakMemory(benchmark::State& state) {
  const auto streams = velkaron::fixtures::TinyStreamsOfLargePictures();
  long largest = 0;
  for (auto _ : state) {
    for (const auto& broken : streams) {
      std::vector<std::uint8_t> stream = broken.stream;
      std::ofstream("/proc/self/clear_refs") << "5";
      const long before = StatusKiB("VmRSS");
      velkaron::Bitmap picture;
      std::uint8_t flags = 0;
      std::int32_t extent = 0;
      if (velkaron::DecodePicture(stream, picture, flags, extent).ok()) {
        state.SkipWithError("a broken stream decoded");
      }
      largest = std::max(largest, StatusKiB("VmHWM") - before);
    }
  }
  state.counters["peak_added_KiB"] = static_cast<double>(largest);
}
BENCHMARK(BM_TinyStreamPeakMemory)->Unit(benchmark::kMicrosecond);

void BM_MaskWithManyStars(benchmark::State& state) {
  const std::string name(static_cast<std::size_t>(state.range(0)), 'a');
  for (auto _ : state) {
    benchmark::DoNotOptimize(velkaron::MatchesMask(name, "*a*a*a*a*a*a*a*a*a*ab"));
  }
}
BENCHMARK(BM_MaskWithManyStars)->Arg(40)->Arg(4000);

}  // namespace
