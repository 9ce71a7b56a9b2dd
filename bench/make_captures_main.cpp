// Writes N captures of 320 x 480 at 16 bits as databases of several records,
// for the end-to-end conversion benchmark.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture_builder.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velkaron-make-bench-captures COUNT FOLDER\n");
    return 2;
  }
  // atoi gives 0 for a count that is not a number, and then nothing is written.
  const int count = std::atoi(argv[1]);
  const std::string folder = argv[2];
  velkaron::Bitmap card = velkaron::fixtures::TestCard(320, 480);
  for (int i = 0; i < count; ++i) {
    // Each capture differs by one pixel of the bottom row, so no two captures are byte-identical;
    // the red value wraps at 256, for example i = 300 gives 44 in column 300.
    card.SetPixel(i % 320, 479, velkaron::Rgb{static_cast<std::uint8_t>(i), 0, 0});
    const auto stream = velkaron::fixtures::EncodePicture(
        card, {.bits_per_pixel = 16, .tile_width = 160, .tile_height = 160, .strip_size = 160});
    char name[32];
    // For example, i = 42 gives "/QVL00042.PDB"; the leading slash joins the name onto the folder.
    std::snprintf(name, sizeof name, "/QVL%05d.PDB", i);
    velkaron::fixtures::WriteBytes(folder + name,
                                   velkaron::fixtures::WrapAsPdb(stream, {.record_size = 65000}));
  }
  return 0;
}
