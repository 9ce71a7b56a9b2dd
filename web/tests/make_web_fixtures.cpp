// Writes the captures the browser tests feed the page: one of every depth
// (with strips to cut), a folder tree with same-name captures, other files
// and broken captures, and broken files to choose one by one.
#include <cstdio>
#include <filesystem>
#include <string>

#include "capture_builder.h"

using namespace velkaron;
using namespace velkaron::fixtures;

namespace {

std::string root;

void Write(const std::string& name, const Bytes& bytes) {
  const std::filesystem::path path = std::filesystem::path(root) / name;
  std::filesystem::create_directories(path.parent_path());
  WriteBytes(path.string(), bytes);
}

Bytes Picture(int width, int height, const EncodeOptions& options, const char* label) {
  Bitmap card = TestCard(width, height);
  DrawText(card, 6, 20, label, Rgb{0, 0, 0});
  return EncodePicture(card, options);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velkaron-make-web-fixtures FOLDER\n");
    return 2;
  }
  root = argv[1];

  // Every depth, with each kind of strip, so the screen cut matters.
  Write("depths/depth1.pdb", WrapAsPdb(Picture(160, 240,
                                               {.bits_per_pixel = 1,
                                                .tile_width = 80,
                                                .tile_height = 80,
                                                .strip_size = 80,
                                                .palette = {{255, 255, 255}, {0, 0, 0}}},
                                               "1 BIT")));
  Write("depths/depth2.bsv",
        Picture(160, 160, {.bits_per_pixel = 2, .tile_width = 160, .tile_height = 160}, "2 BIT"));
  Write("depths/depth4.PDB", WrapAsPdb(Picture(240, 160,
                                               {.bits_per_pixel = 4,
                                                .tile_width = 80,
                                                .tile_height = 80,
                                                .layout_flags = 0x01,
                                                .strip_size = 80},
                                               "4 BIT"),
                                       {.record_size = 5000}));
  Write("depths/depth8.BSV", Picture(160, 240,
                                     {.bits_per_pixel = 8,
                                      .tile_width = 80,
                                      .tile_height = 80,
                                      .strip_size = 80,
                                      .palette = ColourCube()},
                                     "8 BIT"));
  Write("depths/depth16.pdb", WrapAsPdb(Picture(240, 160,
                                                {.bits_per_pixel = 16,
                                                 .tile_width = 80,
                                                 .tile_height = 80,
                                                 .layout_flags = 0x03,
                                                 .strip_size = 80},
                                                "16 BIT"),
                                        {.record_size = 20000}));

  // A folder tree: three captures that all want the name "X.BMP", another
  // file, a .pdb that is no capture and a capture cut short.
  const Bytes x16 = WrapAsPdb(
      Picture(160, 160, {.bits_per_pixel = 16, .tile_width = 160, .tile_height = 160}, "A X"));
  Write("tree/a/X.PDB", x16);
  Write("tree/b/X.pdb",
        WrapAsPdb(Picture(
            160, 160,
            {.bits_per_pixel = 8, .tile_width = 80, .tile_height = 80, .palette = ColourCube()},
            "B X")));
  Write("tree/b/deeper/x.bsv",
        Picture(160, 160, {.bits_per_pixel = 4, .tile_width = 160, .tile_height = 160}, "C X"));
  Write("tree/b/notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  Write("tree/b/broken.pdb", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  Write("tree/cut.PDB", Bytes(x16.begin(), x16.begin() + static_cast<long>(x16.size() / 2)));

  // Files chosen one by one, each failing in its own way.
  Write("broken/notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  Write("broken/not-capture.pdb", Bytes(4000, 0x5a));
  Write("broken/empty.bsv", Bytes{});
  Write("broken/empty.pdb", Bytes{});
  const Bytes stream =
      Picture(160, 160, {.bits_per_pixel = 16, .tile_width = 80, .tile_height = 80}, "CUT");
  Write("broken/truncated.bsv", Bytes(stream.begin(), stream.begin() + 20000));
  PictureDesc picture = EncodePictureDesc(
      TestCard(160, 160), {.bits_per_pixel = 8, .tile_width = 80, .tile_height = 80});
  picture.tiles[1].magic = {'X', 'X'};
  Write("broken/bad-tile.pdb", WrapAsPdb(BuildPictureStream(picture)));
  return 0;
}
