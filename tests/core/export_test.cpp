/*
 * Tests the export step: cutting a captured picture to its screen area, framing it, writing it as
 * BMP and PNG files, telling whether two paths name one file, and proposing output names for a
 * run. A position picture stores each pixel's column in red and green and its row in blue, so
 * after any cut or copy each pixel shows where it came from. BMP files are read back byte by byte
 * against the header layout, and PNG files are decoded and compared with the picture. File tests
 * run in a temporary folder and count its entries, which shows that replaced or failed writes
 * leave no temporary files behind. Output names are checked by a Propose followed by a Claim,
 * because numbering depends on the names already claimed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "capture_builder.h"
#include "core/export/bmp_file.h"
#include "core/export/output_names.h"
#include "core/export/png_file.h"
#include "core/export/render.h"
#include "core/system/paths.h"
#include "png_reader.h"
#include "system_kind.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

using fixtures::TempFolder;

// Reads a little-endian 32-bit value, so bytes 0x36 0 0 0 give 54. The top byte is widened to
// uint32_t before its shift by 24 so that values of 128 and up do not shift into the sign bit of
// int.
std::uint32_t Le32(const fixtures::Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// A picture whose every pixel tells its own position.
Bitmap Positions(int width, int height) {
  Bitmap b;
  // EXPECT rather than ASSERT, because gtest's ASSERT works only in functions returning void; a
  // failed Make is still reported.
  EXPECT_TRUE(Bitmap::Make(width, height, b).ok());
  // Red holds the column's low byte, green its high byte and blue the row's low byte, so pixel
  // (300, 2) is red 44, green 1, blue 2.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.SetPixel(x, y,
                 Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8),
                     static_cast<std::uint8_t>(y)});
  return b;
}

// Undoes the column encoding of Positions: red 44 and green 1 give 44 + 256 = 300.
int SourceColumn(const Bitmap& b, int x, int y) {
  const Rgb c = b.Pixel(x, y);
  return c.red + 256 * c.green;
}

TEST(CutToScreenArea, KeepsTheScreenArea) {
  struct Case {
    const char* name;
    int width, height;
    std::uint8_t flags;
    std::int32_t extent;
    int kept_width, kept_height;
    int first_column;  // source column now at column 0
  };
  // Read from the rows: with flag bit 0x01 the extent counts columns, otherwise rows. Bits 0x03
  // together keep the last extent columns, so a picture 400 wide starts at source column 80 for an
  // extent of 320 and at 300 for 100. Bit 0x02 alone cuts rows as 0x00 does. An extent of zero,
  // below zero or equal to the side keeps the whole picture.
  const Case cases[] = {
      {"strip below", 320, 480, 0x00, 320, 320, 320, 0},
      {"strip right", 400, 300, 0x01, 320, 320, 300, 0},
      {"strip moved left (overlapping bands)", 400, 300, 0x03, 320, 320, 300, 80},
      {"strip moved left (apart)", 400, 300, 0x03, 100, 100, 300, 300},
      {"strip first alone cuts rows", 400, 300, 0x02, 200, 400, 200, 0},
      {"extent equal to width", 400, 300, 0x03, 400, 400, 300, 0},
      {"extent equal to height", 320, 480, 0x00, 480, 320, 480, 0},
      {"extent zero", 320, 480, 0x00, 0, 320, 480, 0},
      {"extent negative", 320, 480, 0x03, -5, 320, 480, 0},
  };
  for (const Case& c : cases) {
    Bitmap picture = Positions(c.width, c.height);
    ASSERT_TRUE(CutToScreenArea(picture, c.flags, c.extent).ok()) << c.name;
    EXPECT_EQ(picture.Width(), c.kept_width) << c.name;
    EXPECT_EQ(picture.Height(), c.kept_height) << c.name;
    // Columns are sampled every seventh one on the bottom kept row.
    for (int x = 0; x < picture.Width(); x += 7) {
      EXPECT_EQ(SourceColumn(picture, x, picture.Height() - 1), c.first_column + x)
          << c.name << " x " << x;
    }
    // Blue is only the row's low byte: for 480 kept rows the bottom one is row 479, stored as 223.
    // A match shows that the kept rows begin at source row 0.
    EXPECT_EQ(picture.Pixel(0, picture.Height() - 1).blue,
              static_cast<std::uint8_t>(picture.Height() - 1))
        << c.name;
    // A second cut of the same picture changes nothing.
    const Bitmap once = picture;
    ASSERT_TRUE(CutToScreenArea(picture, c.flags, c.extent).ok());
    EXPECT_TRUE(picture == once) << c.name;
  }
}

TEST(MakeFramedCopy, FrameInsideOrAround) {
  const Bitmap picture = Positions(10, 3);
  const Rgb red{255, 0, 0};
  Bitmap around;
  // Without "within", a one-pixel ring goes around the picture, so 10 x 3 becomes 12 x 5 and each
  // source pixel moves by one in both directions.
  ASSERT_TRUE(MakeFramedCopy(picture, false, red, around).ok());
  ASSERT_EQ(around.Width(), 12);
  ASSERT_EQ(around.Height(), 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool ring = x == 0 || y == 0 || x == 11 || y == 4;
      EXPECT_EQ(around.Pixel(x, y), ring ? red : picture.Pixel(x - 1, y - 1)) << x << "," << y;
    }
  }
  Bitmap inside;
  // With "within", the ring is painted over the outer pixels: the size stays 10 x 3 and only the
  // middle row's inner 8 pixels are left.
  ASSERT_TRUE(MakeFramedCopy(picture, true, red, inside).ok());
  ASSERT_EQ(inside.Width(), 10);
  ASSERT_EQ(inside.Height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool ring = x == 0 || y == 0 || x == 9 || y == 2;
      EXPECT_EQ(inside.Pixel(x, y), ring ? red : picture.Pixel(x, y)) << x << "," << y;
    }
  }
}

TEST(WriteBmpFile, LayoutOfFramedPictures) {
  // Around a 10 x 3 picture: 12 x 5, rows of 36 bytes, 180 + 54 bytes.
  // Inside: 10 x 3, rows of 30 bytes and 2 of padding, 96 + 54 bytes.
  struct Case {
    bool within;
    std::uint32_t width, height, image_size, file_size;
  };
  const Case cases[] = {{false, 12, 5, 180, 234}, {true, 10, 3, 96, 150}};
  TempFolder dir;
  const Bitmap picture = Positions(10, 3);
  for (const Case& c : cases) {
    Bitmap framed;
    ASSERT_TRUE(MakeFramedCopy(picture, c.within, Rgb{1, 2, 3}, framed).ok());
    const std::string path = dir / "out.bmp";
    ASSERT_TRUE(WriteBmpFile(framed, path).ok());
    const fixtures::Bytes b = fixtures::ReadBytes(path);
    ASSERT_EQ(b.size(), c.file_size);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), c.file_size);
    EXPECT_EQ(Le32(b, 6), 0u);
    // Offsets follow the BMP file header and the 40-byte info header: pixel data offset at 10,
    // header size at 14, width at 18, height at 22, planes at 26 and bits per pixel at 28.
    // Compression, both resolutions and both colour counts are zero.
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), c.width);
    EXPECT_EQ(Le32(b, 22), c.height);
    EXPECT_EQ(b[26] | (b[27] << 8), 1);
    EXPECT_EQ(b[28] | (b[29] << 8), 24);
    for (std::size_t at : {30, 38, 42, 46, 50}) EXPECT_EQ(Le32(b, at), 0u) << at;
    EXPECT_EQ(Le32(b, 34), c.image_size);
    // Rows bottom-up, blue green red, padding zero.
    const std::size_t row = c.image_size / c.height;
    const Rgb bottom_left = framed.Pixel(0, static_cast<int>(c.height) - 1);
    EXPECT_EQ(b[54], bottom_left.blue);
    EXPECT_EQ(b[56], bottom_left.red);
    const Rgb top_second = framed.Pixel(1, 0);
    // The top picture row comes last in the file. Inside, it starts at 54 + 32 * 2 = 118, and its
    // second pixel begins 3 bytes further on.
    const std::size_t top = 54 + row * (c.height - 1);
    EXPECT_EQ(b[top + 3], top_second.blue);
    EXPECT_EQ(b[top + 4], top_second.green);
    EXPECT_EQ(b[top + 5], top_second.red);
    // Only the bytes from width * 3 up to the padded row are padding: bytes 30 and 31 of each
    // inside row, and none for rows of 36.
    for (std::size_t y = 0; y < c.height; ++y)
      for (std::size_t p = c.width * 3; p < row; ++p) EXPECT_EQ(b[54 + y * row + p], 0) << y;
  }
}

TEST(WriteBmpFile, EmptyPictureIsJustTheHeaders) {
  TempFolder dir;
  ASSERT_TRUE(WriteBmpFile(Bitmap(), dir / "empty.bmp").ok());
  const fixtures::Bytes b = fixtures::ReadBytes(dir / "empty.bmp");
  // A Bitmap with no pixels still gets both headers, with an image size of 0.
  ASSERT_EQ(b.size(), 54u);
  EXPECT_EQ(Le32(b, 2), 54u);
  EXPECT_EQ(Le32(b, 34), 0u);
}

TEST(WriteBmpFile, WritesCompletelyOrNotAtAll) {
  TempFolder dir;
  const Bitmap picture = Positions(4, 4);
  // Replaces an existing file; leaves no temporary file behind.
  fixtures::WriteBytes(dir / "a.BMP", {1, 2, 3});
  ASSERT_TRUE(WriteBmpFile(picture, dir / "a.BMP").ok());
  // Rows of 4 pixels are 12 bytes, already a multiple of four, so 4 rows add 48 bytes and no
  // padding.
  EXPECT_EQ(fixtures::ReadBytes(dir / "a.BMP").size(), 54u + 48u);
  // A missing folder and a path under a regular file fail cleanly.
  for (const std::string& path : {dir / "missing/a.BMP", dir / "a.BMP/b.BMP"}) {
    const Status s = WriteBmpFile(picture, path);
    EXPECT_FALSE(s.ok()) << path;
    EXPECT_FALSE(s.reason().empty());
  }
  // A target that is a folder: the write fails and the folder survives.
  std::filesystem::create_directory(dir.path() / "folder.BMP");
  EXPECT_FALSE(WriteBmpFile(picture, dir / "folder.BMP").ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.BMP"));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2u);  // a.BMP and folder.BMP, no temporary files
}

TEST(WriteBmpFile, NamesUpToTheFileSystemsLimitCanBeWritten) {
  TempFolder dir;
  const Bitmap picture = Positions(2, 2);
  // Lengths include ".BMP" and end at 255, a common limit for one name on file systems.
  for (std::size_t length : {230u, 234u, 250u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".BMP";
    EXPECT_TRUE(WriteBmpFile(picture, dir / name).ok()) << length;
    // Rows of 2 pixels are 6 bytes padded to 8, and two of them give 16.
    EXPECT_EQ(fixtures::ReadBytes(dir / name).size(), 54u + 16u) << length;
  }
}

TEST(WritePngFile, HoldsExactlyThePixelsOfThePicture) {
  // Widths 1 to 5 give every amount of row padding in the bitmap; 300 gives
  // values beyond one byte in the position picture.
  TempFolder dir;
  // Width 300 puts a nonzero high byte in green, which a width under 256 would not.
  const int sizes[][2] = {{1, 1}, {2, 3}, {3, 2}, {4, 1}, {5, 7}, {300, 2}};
  for (const auto& size : sizes) {
    const Bitmap picture = Positions(size[0], size[1]);
    const std::string path = dir / "out.PNG";
    ASSERT_TRUE(WritePngFile(picture, path).ok());
    const fixtures::DecodedPng png = fixtures::DecodePng(fixtures::ReadBytes(path));
    ASSERT_EQ(png.reason, "") << size[0];
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, 2);  // truecolour, no alpha
    EXPECT_TRUE(png.picture == picture) << size[0] << " x " << size[1];
  }
}

TEST(WritePngFile, FailsCleanly) {
  TempFolder dir;
  fixtures::WriteBytes(dir / "a.PNG", {1, 2, 3});
  // A picture without pixels has no PNG: the old file stays.
  EXPECT_FALSE(WritePngFile(Bitmap(), dir / "a.PNG").ok());
  EXPECT_EQ(fixtures::ReadBytes(dir / "a.PNG"), (fixtures::Bytes{1, 2, 3}));
  // A path under a regular file cannot be made, so the write must fail and give a reason.
  const Status s = WritePngFile(Positions(4, 4), dir / "a.PNG/b.PNG");
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(s.reason().empty());
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  // Only a.PNG remains, so neither failure left anything else in the folder.
  EXPECT_EQ(files, 1u);  // no temporary files
}

TEST(NamesSameFile, SameTextOrOneFileByTwoNames) {
  TempFolder dir;
  fixtures::WriteBytes(dir / "a.pdb", {1});
  fixtures::WriteBytes(dir / "b.pdb", {1});
  std::filesystem::create_hard_link(dir / "a.pdb", dir / "hard.pdb");
  if (!fixtures::kWindows) std::filesystem::create_symlink(dir / "a.pdb", dir / "soft.pdb");
  struct Case {
    std::string a, b;
    bool same;
  };
  // Two missing paths count as one file only when their text is the same. On Windows no symlink is
  // made, so soft.pdb there is just a missing file.
  const Case cases[] = {
      {dir / "a.pdb", dir / "a.pdb", true},
      {dir / "missing.pdb", dir / "missing.pdb", true},
      {dir / "./a.pdb", dir / "a.pdb", true},
      {dir / "hard.pdb", dir / "a.pdb", true},
      {dir / "soft.pdb", dir / "a.pdb", !fixtures::kWindows},
      {dir / "b.pdb", dir / "a.pdb", false},
      {dir / "a.BMP", dir / "a.pdb", false},
      {dir / "missing.pdb", dir / "missing2.pdb", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesSameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

// Windows would write a file named like a device into the device: there
// such a name gets a "_" after the device's part.
TEST(RunOutputNames, NoDeviceNameOfWindowsIsProposedThere) {
  struct Case {
    const char* source;
    const char* on_windows;  // elsewhere: the name as it is
  };
  // Device names match in any letter case, with trailing spaces and with superscript digits. The
  // "_" goes before the first dot, so "nul.x.bsv" keeps ".x". CONSOLE, COM10 and xNUL are not
  // device names and stay as they are.
  const Case cases[] = {
      {"/in/CON.pdb", "/out/CON_.BMP"},     {"/in/nul.x.bsv", "/out/nul_.x.BMP"},
      {"/in/Com1 .PDB", "/out/Com1_ .BMP"}, {"/in/lpt\u00b2.pdb", "/out/lpt\u00b2_.BMP"},
      {"/in/aux", "/out/aux_.BMP"},         {"/in/CONSOLE.pdb", "/out/CONSOLE.BMP"},
      {"/in/COM10.pdb", "/out/COM10.BMP"},  {"/in/xNUL.pdb", "/out/xNUL.BMP"},
  };
  for (const Case& c : cases) {
    RunOutputNames names;
    const std::string first = names.Propose("/out/", c.source);
    EXPECT_EQ(first, fixtures::kWindows ? c.on_windows : "/out/" + BmpNameFor(c.source));
    // Claiming the first name is what makes the next proposal for the same source collide.
    names.Claim(first);
    // The collision rule numbers the safe name.
    EXPECT_EQ(names.Propose("/out/", c.source), WithExtension(first, "") + " (2).BMP");
  }
}

TEST(RunOutputNames, SameRunCollisionsGetNumberedNames) {
  RunOutputNames names;
  struct Step {
    const char* source;
    const char* expected;
  };
  // Only the name before the last extension counts, and letter case is ignored: a.pdb and a.bsv
  // from any folder collide. "/in3/A.PDB" takes number 4 because a, a (2) and a (3) are already
  // claimed. ".bsv" keeps an empty stem.
  const Step steps[] = {
      {"/in/a.pdb", "/out/a.BMP"},     {"/in2/a.pdb", "/out/a (2).BMP"},
      {"/in/a.bsv", "/out/a (3).BMP"}, {"/in/b.PDB", "/out/b.BMP"},
      {"/in/noext", "/out/noext.BMP"}, {"/in/x.y.pdb", "/out/x.y.BMP"},
      {"/in/.bsv", "/out/.BMP"},       {"/in3/A.PDB", "/out/A (4).BMP"},
  };
  for (const Step& s : steps) {
    const std::string path = names.Propose("/out/", s.source);
    EXPECT_EQ(path, s.expected);
    // Each proposal is claimed before the next one, so every later proposal sees it as taken.
    names.Claim(path);
  }
  // Another extension numbers its names the same way.
  RunOutputNames png(".PNG");
  for (const char* expected : {"/out/a.PNG", "/out/a (2).PNG"}) {
    const std::string path = png.Propose("/out/", "/in/a.bsv");
    EXPECT_EQ(path, expected);
    png.Claim(path);
  }
}

}  // namespace
}  // namespace velkaron
