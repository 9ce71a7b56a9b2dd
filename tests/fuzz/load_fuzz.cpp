// Writes arbitrary bytes as a capture file of each kind, checks and loads it,
// then cuts and frames what loaded.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/capture/capture_file.h"
#include "core/export/render.h"

namespace {

// Scratch returns a fixed path inside one folder per process under the temp directory, named with
// the pid so that parallel fuzzing processes keep their own files. The static lambda creates that
// folder on the first call only, and every later run writes over the same files.
std::string Scratch(const char* name) {
  static const std::string folder = [] {
    auto dir =
        std::filesystem::temp_directory_path() / ("velkaron-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return folder + "/" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The same bytes are written and loaded once under each of the two names, so both kinds of
  // capture file see every input.
  for (const char* name : {"capture.PDB", "capture.bsv"}) {
    const std::string path = Scratch(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A file that cannot be opened ends the whole run, so the second name is skipped as well.
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // The results are dropped: these checks only have to return on any bytes.
    velkaron::IsPicturePdb(path);
    velkaron::IsPictureBsv(path);
    velkaron::Bitmap picture;
    std::uint8_t flags = 0;
    std::int32_t extent = 0;
    if (velkaron::LoadCapture(path, picture, flags, extent)) {
      velkaron::Bitmap framed;
      // The framed copy is made before the cut, so it frames the whole loaded picture.
      velkaron::MakeFramedCopy(picture, false, {1, 2, 3}, framed);
      velkaron::CutToScreenArea(picture, flags, extent);
      // The second call runs on a picture that has already been cut.
      velkaron::CutToScreenArea(picture, flags, extent);
    }
  }
  return 0;
}
