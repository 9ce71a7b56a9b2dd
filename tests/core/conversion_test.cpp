#include "core/export/conversion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "capture_builder.h"
#include "core/capture/capture_file.h"
#include "core/export/bmp_file.h"
#include "core/export/render.h"
#include "png_reader.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::TempFolder;

// A 16-bit 8 x 12 capture whose bottom 4 rows are the strip.
Bytes StripBelowStream() {
  return fixtures::EncodePicture(
      fixtures::TestCard(8, 12),
      {.bits_per_pixel = 16, .tile_width = 8, .tile_height = 4, .strip_size = 4});
}

// The BMP file the window's save commands make of the same capture.
Bytes ExpectedBmp(const Bytes& stream, const ConversionOptions& options) {
  Bitmap picture;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  EXPECT_TRUE(LoadCapture(stream, "x.bsv", picture, flags, extent).ok());
  if (options.screen_only) {
    EXPECT_TRUE(CutToScreenArea(picture, flags, extent).ok());
  }
  if (options.frame == FrameMode::kNone) return EncodeBmp(picture);
  Bitmap framed;
  EXPECT_TRUE(
      MakeFramedCopy(picture, options.frame == FrameMode::kInside, options.frame_colour, framed)
          .ok());
  return EncodeBmp(framed);
}

TEST(Conversion, InMemoryAndOnFilesGiveTheSameBmpForEveryOption) {
  const Bytes stream = StripBelowStream();
  const Rgb red{255, 0, 0};
  const ConversionOptions cases[] = {
      {},
      {.screen_only = true},
      {.frame = FrameMode::kInside, .frame_colour = red},
      {.screen_only = true, .frame = FrameMode::kAround, .frame_colour = red},
  };
  TempFolder dir;
  fixtures::WriteBytes(dir / "x.bsv", stream);
  fixtures::WriteBytes(dir / "x.pdb", fixtures::WrapAsPdb(stream, {.record_size = 50}));
  for (const ConversionOptions& options : cases) {
    const Bytes expected = ExpectedBmp(stream, options);
    const MemoryConversion bsv = ConvertCaptureBytes(stream, "x.bsv", options);
    ASSERT_TRUE(bsv.status.ok()) << bsv.status.reason();
    EXPECT_EQ(bsv.bmp, expected);
    const MemoryConversion pdb =
        ConvertCaptureBytes(fixtures::ReadBytes(dir / "x.pdb"), "x.PDB", options);
    EXPECT_EQ(pdb.bmp, expected);

    TempFolder out;
    ConversionRun run(out.path().string(), options, false);
    const FileConversion file = run.Convert(dir / "x.pdb");
    ASSERT_TRUE(file.status.ok()) << file.status.reason();
    EXPECT_EQ(file.target, out / "x.BMP");
    EXPECT_EQ(fixtures::ReadBytes(file.target), expected);
    // The capture comes back as loaded and cut, never framed.
    EXPECT_EQ(file.capture.picture.Height(), options.screen_only ? 8 : 12);
  }
}

TEST(Conversion, PngHoldsThePixelsOfTheBmpAndIsNamedLikeIt) {
  const Bytes stream = StripBelowStream();
  TempFolder dir;
  fixtures::WriteBytes(dir / "x.bsv", stream);
  fixtures::WriteBytes(dir / "x.pdb", fixtures::WrapAsPdb(stream, {.record_size = 50}));
  const Rgb red{255, 0, 0};
  for (ConversionOptions options :
       {ConversionOptions{},
        ConversionOptions{.screen_only = true, .frame = FrameMode::kAround, .frame_colour = red}}) {
    const Bytes bmp = ExpectedBmp(stream, options);
    options.format = OutputFormat::kPng;
    const MemoryConversion memory = ConvertCaptureBytes(stream, "x.bsv", options);
    ASSERT_TRUE(memory.status.ok()) << memory.status.reason();
    const fixtures::DecodedPng png = fixtures::DecodePng(memory.bmp);
    ASSERT_EQ(png.reason, "");
    EXPECT_EQ(EncodeBmp(png.picture), bmp);

    TempFolder out;
    ConversionRun run(out.path().string(), options, false);
    for (const char* name : {"x.PNG", "x (2).PNG"}) {
      const FileConversion file = run.Convert(dir / (name[1] == ' ' ? "x.bsv" : "x.pdb"));
      ASSERT_TRUE(file.status.ok()) << file.status.reason();
      EXPECT_EQ(file.target, out / name);
      EXPECT_EQ(fixtures::ReadBytes(file.target), memory.bmp) << name;
    }
  }
}

TEST(Conversion, FailuresNameTheirStep) {
  const Bytes stream = StripBelowStream();
  Bytes broken = stream;
  broken[0] = 'X';
  EXPECT_EQ(ConvertCaptureBytes(broken, "x.bsv", {}).failed, ConversionStep::kLoad);
  EXPECT_EQ(ConvertCaptureBytes(stream, "x.bsv", {}).failed, ConversionStep::kNone);

  TempFolder dir;
  fixtures::WriteBytes(dir / "x.bsv", stream);
  ConversionRun missing_folder((dir.path() / "none" / "deeper").string(), {}, true);
  const FileConversion unwritten = missing_folder.Convert(dir / "x.bsv");
  EXPECT_EQ(unwritten.failed, ConversionStep::kWrite);
  EXPECT_TRUE(unwritten.loaded);
  // Nothing was written, so the source stays despite the delete option.
  EXPECT_TRUE(fs::exists(dir / "x.bsv"));
}

TEST(Conversion, ARunNeverWritesOneNameTwiceAndDeletesOnlyAfterAWrite) {
  const Bytes stream = StripBelowStream();
  TempFolder dir;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  fixtures::WriteBytes(dir / "a/shot.bsv", stream);
  fixtures::WriteBytes(dir / "b/SHOT.pdb", fixtures::WrapAsPdb(stream));
  fixtures::WriteBytes(dir / "b/shot.bsv", stream);
  TempFolder out;
  ConversionRun run(out.path().string() + "/", {}, true);
  EXPECT_EQ(run.Convert(dir / "a/shot.bsv").target, out / "shot.BMP");
  EXPECT_EQ(run.Convert(dir / "b/SHOT.pdb").target, out / "SHOT (2).BMP");
  EXPECT_EQ(run.Convert(dir / "b/shot.bsv").target, out / "shot (3).BMP");
  EXPECT_FALSE(fs::exists(dir / "a/shot.bsv"));
  EXPECT_FALSE(fs::exists(dir / "b/SHOT.pdb"));
}

}  // namespace
}  // namespace velkaron
