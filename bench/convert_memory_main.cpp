// Converts every capture named on the command line to BMP bytes in memory,
// the files read beforehand, and prints the time the conversions took: the
// native side of the WebAssembly comparison (bench/web_vs_native.sh).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "capture_builder.h"
#include "core/export/conversion.h"

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, velkaron::fixtures::Bytes>> files;
  for (int i = 1; i < argc; ++i)
    files.emplace_back(argv[i], velkaron::fixtures::ReadBytes(argv[i]));
  std::size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const auto& [name, data] : files) {
    const velkaron::MemoryConversion result = velkaron::ConvertCaptureBytes(data, name, {});
    if (!result.status) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), result.status.reason().c_str());
      return 1;
    }
    bytes += result.file.size();
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%zu %zu %.6f\n", files.size(), bytes, took.count());
  return 0;
}
