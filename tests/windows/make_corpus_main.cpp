// Writes the captures that the Windows converter must convert exactly as
// this machine's: every depth, odd sizes, both strip places, screen areas,
// databases and bare streams, and damaged files that both must refuse
// alike.
//   velkaron-make-corpus FOLDER
#include <cstdio>
#include <string>

#include "capture_builder.h"

using namespace velkaron;
using namespace velkaron::fixtures;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velkaron-make-corpus FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  // Width, height and a tile's width and height (which divide them).
  const int sizes[][4] = {
      {1, 1, 1, 1}, {5, 3, 5, 3}, {33, 17, 11, 17}, {160, 160, 80, 40}, {161, 240, 23, 80}};
  int made = 0;
  for (const auto& size : sizes) {
    const Bitmap card = TestCard(size[0], size[1]);
    for (const int depth : {1, 2, 4, 8, 16}) {
      // The strip below, then above the screen area (layout flags 1 and 3).
      for (const std::uint8_t flags : {0, 1, 3}) {
        const std::uint8_t strip = flags == 0 ? 0 : static_cast<std::uint8_t>(size[1] / 4);
        const Bytes stream = EncodePicture(card, {.bits_per_pixel = depth,
                                                  .tile_width = size[2],
                                                  .tile_height = size[3],
                                                  .layout_flags = flags,
                                                  .strip_size = strip});
        char name[48];
        std::snprintf(name, sizeof name, "C%03d_%dx%d_%d_%d", made++, size[0], size[1], depth,
                      flags);
        if (made % 2 == 0) {
          WriteBytes(folder + name + ".PDB", WrapAsPdb(stream, {.record_size = 1000}));
        } else {
          WriteBytes(folder + name + ".bsv", stream);
        }
      }
    }
  }
  // Damaged: a spoilt record block, a cut stream, no capture at all.
  const Bytes good =
      EncodePicture(TestCard(20, 20), {.bits_per_pixel = 8, .tile_width = 20, .tile_height = 20});
  WriteBytes(folder + "D1_block.PDB", WrapAsPdb(good, {.broken_block = 0}));
  WriteBytes(folder + "D2_cut.BSV", Bytes(good.begin(), good.begin() + good.size() / 2));
  WriteBytes(folder + "D3_text.pdb", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'c', 'a', 'p'});
  WriteBytes(folder + "D4_empty.bsv", {});
  return 0;
}
