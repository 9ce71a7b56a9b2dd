/*
 * Runs the built velkaron-thumbnailer as a separate program on captures written into a temporary
 * folder and checks what it leaves behind: the PNG's size and pixels against the screen area cut
 * from the same capture, the exit status and message of each failure, and the bytes a caller's
 * open handle on the output sees. Each test writes its inputs first, then calls Thumbnail with the
 * test's folder as the working folder, then decodes out.png or reads the held file. The expected
 * pixels come from ScreenArea, which uses the same loading and cutting as the converter's
 * --screen-only.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "capture_builder.h"
#include "core/capture/capture_file.h"
#include "core/export/render.h"
#include "png_reader.h"
#include "run_program.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::TempFolder;

// The program runs with cwd as its working folder, so the bare input and output names in every
// test resolve inside that folder.
fixtures::RunResult Thumbnail(const TempFolder& cwd, const std::vector<std::string>& args) {
  return fixtures::RunProgram(cwd.path(), VELKARON_THUMBNAILER_PATH, args);
}

// A 16-bit capture of the test card; strip rows below the screen (or
// columns beside it with flags 3).
Bytes Stream(int width, int height, std::uint8_t flags, std::uint8_t strip) {
  return fixtures::EncodePicture(fixtures::TestCard(width, height), {.bits_per_pixel = 16,
                                                                     .tile_width = 16,
                                                                     .tile_height = 16,
                                                                     .layout_flags = flags,
                                                                     .strip_size = strip});
}

// The screen area of a capture, as the converter's --screen-only cuts it.
Bitmap ScreenArea(const std::string& path) {
  // LoadCapture gives the layout flags and strip extent that CutToScreenArea needs to find the
  // screen. EXPECT rather than ASSERT is used because gtest's ASSERT only works in functions
  // returning void.
  Bitmap picture;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  EXPECT_TRUE(LoadCapture(path, picture, flags, extent).ok());
  EXPECT_TRUE(CutToScreenArea(picture, flags, extent).ok());
  return picture;
}

// The size is a bound on the longer side, never an enlargement: the 64 x 64 screen stays 64 x 64
// at 128. For narrow.BSV at 5 the shorter side works out to 32 * 5 / 64 = 2.5 and comes out as 2.
TEST(Thumbnailer, ScreenAreaAtMostSizeOnItsLongerSide) {
  TempFolder dir;
  // 64 x 96 with 32 strip rows: a 64 x 64 screen; 96 x 64 with the strip
  // at the side: also 64 x 64; 32 x 64 without strip stays tall.
  fixtures::WriteBytes(dir / "tall.PDB", fixtures::WrapAsPdb(Stream(64, 96, 0, 32)));
  fixtures::WriteBytes(dir / "side.bsv", Stream(96, 64, 3, 32));
  fixtures::WriteBytes(dir / "narrow.BSV", Stream(32, 64, 0, 0));
  struct Case {
    const char* input;
    const char* size;
    int width, height;
  };
  const Case cases[] = {
      {"tall.PDB", "128", 64, 64}, {"tall.PDB", "32", 32, 32},   {"side.bsv", "16", 16, 16},
      {"narrow.BSV", "16", 8, 16}, {"narrow.BSV", "64", 32, 64}, {"narrow.BSV", "5", 2, 5},
  };
  for (const Case& c : cases) {
    // The arguments are -s SIZE, then INPUT, then OUTPUT. Every case writes the same out.png,
    // which the next case overwrites.
    const fixtures::RunResult r = Thumbnail(dir, {"-s", c.size, c.input, "out.png"});
    ASSERT_EQ(r.status, 0) << c.input << " " << r.err;
    const fixtures::DecodedPng png = fixtures::DecodePng(fixtures::ReadBytes(dir / "out.png"));
    ASSERT_EQ(png.reason, "") << c.input;
    EXPECT_EQ(png.picture.Width(), c.width) << c.input << " at " << c.size;
    EXPECT_EQ(png.picture.Height(), c.height) << c.input << " at " << c.size;
  }
}

// At 256 the 64 x 64 screen is not scaled, so the PNG must equal the screen area pixel for pixel.
TEST(Thumbnailer, PixelsAreTheScreenAreaOrItsBlockMeans) {
  TempFolder dir;
  fixtures::WriteBytes(dir / "shot.pdb", fixtures::WrapAsPdb(Stream(64, 96, 0, 32)));
  const Bitmap screen = ScreenArea(dir / "shot.pdb");
  ASSERT_EQ(screen.Height(), 64);

  ASSERT_EQ(Thumbnail(dir, {"-s", "256", "shot.pdb", "full.png"}).status, 0);
  EXPECT_TRUE(fixtures::DecodePng(fixtures::ReadBytes(dir / "full.png")).picture == screen);

  // Half size: each pixel is the rounded mean of a 2 x 2 block.
  ASSERT_EQ(Thumbnail(dir, {"-s32", "shot.pdb", "half.png"}).status, 0);
  // The joined form -s32 must be taken just as "-s", "32" is.
  const Bitmap half = fixtures::DecodePng(fixtures::ReadBytes(dir / "half.png")).picture;
  ASSERT_EQ(half.Width(), 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const Rgb p = screen.Pixel(2 * x + dx, 2 * y + dy);
          sum[0] += p.red;
          sum[1] += p.green;
          sum[2] += p.blue;
        }
      }
      // Adding 2 before dividing by 4 rounds to the nearest value: a sum of 5 gives 1 (1.25), and
      // a sum of 6 gives 2 (1.5 rounds up).
      const Rgb mean{static_cast<std::uint8_t>((sum[0] + 2) / 4),
                     static_cast<std::uint8_t>((sum[1] + 2) / 4),
                     static_cast<std::uint8_t>((sum[2] + 2) / 4)};
      ASSERT_EQ(half.Pixel(x, y), mean) << x << ", " << y;
    }
  }
}

TEST(Thumbnailer, FailsWithAReasonAndWritesNothing) {
  TempFolder dir;
  fixtures::WriteBytes(dir / "good.pdb", fixtures::WrapAsPdb(Stream(16, 16, 0, 0)));
  fixtures::WriteBytes(dir / "x.pdb", {'H', 'E', 'A', 'D', 'E', 'R', '\n'});
  fixtures::WriteBytes(dir / "other.pdb", fixtures::WrapAsPdb(Stream(16, 16, 0, 0),
                                                              {.creator = {'a', 'b', 'c', 'd'}}));
  fixtures::WriteBytes(dir / "plain.bsv", {'n', 'o'});
  fixtures::WriteBytes(dir / "blocker", {1});
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {{"-s", "64", "x.pdb", "out.png"}, 1, "x.pdb: not a capture database"},
      {{"-s", "64", "other.pdb", "out.png"}, 1, "other.pdb: not a capture database"},
      {{"-s", "64", "plain.bsv", "out.png"}, 1, "plain.bsv: not a capture stream"},
      {{"-s", "64", "gone.pdb", "out.png"}, 1, "gone.pdb: no such file"},
      {{"-s", "64", "good.pdb", "blocker/out.png"},
       1,
       "blocker/out.png: cannot create the file: Not a directory\n"},
      {{"-s", "0", "good.pdb", "out.png"}, 2, "invalid size '0'"},
      {{"-s", "big", "good.pdb", "out.png"}, 2, "invalid size 'big'"},
      {{"good.pdb", "out.png"}, 2, "missing -s SIZE"},
      {{"-s", "64", "good.pdb"}, 2, "expected INPUT and OUTPUT"},
  };
  for (const Case& c : cases) {
    const fixtures::RunResult r = Thumbnail(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.text;
    EXPECT_NE(r.err.find(std::string("velkaron-thumbnailer: ") + c.text), std::string::npos)
        << c.text << "\n"
        << r.err;
    // No case before this point succeeds, so an out.png found here can only have been written by a
    // failing run.
    EXPECT_FALSE(fs::exists(dir.path() / "out.png")) << c.text;
  }
}

// Xfce's tumbler makes the output file, keeps it open and reads the
// thumbnail back through that handle: the thumbnail must land in that very
// file. A failure leaves the caller's file empty, never half a PNG.
// A file manager may type a file by its content alone: a capture without
// a capture's extension gets its thumbnail.
TEST(Thumbnailer, TakesCapturesWithoutAnExtensionByTheirContent) {
  TempFolder dir;
  fixtures::WriteBytes(dir / "bare", Stream(32, 48, 0, 16));
  fixtures::WriteBytes(dir / "database", fixtures::WrapAsPdb(Stream(32, 48, 0, 16)));
  for (const char* input : {"bare", "database"}) {
    const fixtures::RunResult r = Thumbnail(dir, {"-s", "32", input, "out.png"});
    ASSERT_EQ(r.status, 0) << input << ": " << r.err;
    const fixtures::DecodedPng png = fixtures::DecodePng(fixtures::ReadBytes(dir / "out.png"));
    EXPECT_TRUE(png.picture == ScreenArea(dir / input)) << input;
    // Removing the output keeps the next input from passing on the previous run's PNG.
    fs::remove(dir.path() / "out.png");
  }
}

// The output is filled with 5000 bytes of 0x55 and opened before the run, so the handle stays on
// that very file. Had the program replaced it, for example by renaming a new file over it, the
// handle would still read the old bytes and both checks would fail.
TEST(Thumbnailer, WritesIntoAnOutputTheCallerHoldsOpen) {
  TempFolder dir;
  fixtures::WriteBytes(dir / "good.pdb", fixtures::WrapAsPdb(Stream(32, 48, 0, 16)));
  fixtures::WriteBytes(dir / "bad.pdb", {'n', 'o'});
  for (const char* input : {"good.pdb", "bad.pdb"}) {
    const std::string output = dir / "held.png";
    fixtures::WriteBytes(output, Bytes(5000, 0x55));
    const int held = ::open(output.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    const fixtures::RunResult r = Thumbnail(dir, {"-s", "32", input, "held.png"});
    Bytes through_handle;
    std::uint8_t chunk[4096];
    // Reading at an explicit offset continues where the last read stopped and goes on until end of
    // file.
    for (ssize_t got; (got = ::pread(held, chunk, sizeof chunk,
                                     static_cast<off_t>(through_handle.size()))) > 0;) {
      through_handle.insert(through_handle.end(), chunk, chunk + got);
    }
    ::close(held);
    if (std::string(input) == "good.pdb") {
      ASSERT_EQ(r.status, 0) << r.err;
      const fixtures::DecodedPng png = fixtures::DecodePng(through_handle);
      ASSERT_EQ(png.reason, "");
      EXPECT_TRUE(png.picture == ScreenArea(dir / "good.pdb"));
    } else {
      EXPECT_EQ(r.status, 1);
      // Empty, not the 5000 filler bytes, so a failure must truncate the held file and write
      // nothing after.
      EXPECT_TRUE(through_handle.empty()) << through_handle.size() << " bytes left";
    }
  }
}

}  // namespace
}  // namespace velkaron
