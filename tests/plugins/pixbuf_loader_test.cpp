// The GdkPixbuf loader from the staged install, through GdkPixbuf's own API
// (GDK_PIXBUF_MODULE_FILE names a cache of the staged loader alone).

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "plugin_cases.h"
#include "plugin_stage.h"

namespace velkaron::fixtures {
namespace {

RgbPicture RgbOfPixbuf(GdkPixbuf* pixbuf) {
  RgbPicture picture{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), {}};
  EXPECT_EQ(gdk_pixbuf_get_n_channels(pixbuf), 3);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < picture.height; ++y) {
    const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * rowstride;
    picture.rgb.insert(picture.rgb.end(), row, row + 3 * picture.width);
  }
  return picture;
}

// A pixbuf or the error that came instead.
struct Loaded {
  GdkPixbuf* pixbuf = nullptr;
  std::string error;
  int code = -1;  // the GdkPixbufError of the error
  ~Loaded() {
    if (pixbuf) g_object_unref(pixbuf);
  }
};

void LoadFile(const std::string& path, Loaded& loaded) {
  GError* error = nullptr;
  loaded.pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (error) loaded.error = error->message;
  if (error && error->domain == GDK_PIXBUF_ERROR) loaded.code = error->code;
  g_clear_error(&error);
}

// Feeds bytes to a loader in pieces of random sizes, the first ones small so
// that the loader's guess at the format sees them arrive a few at a time.
void LoadInPieces(GdkPixbufLoader* loader, const Bytes& bytes, unsigned seed, Loaded& loaded) {
  std::mt19937 random(seed);
  GError* error = nullptr;
  bool written = true;
  for (std::size_t at = 0, n = 0; written && at < bytes.size(); ++n) {
    const std::size_t most = n < 8 ? 16 : 8192;
    const std::size_t piece =
        std::min(bytes.size() - at, std::uniform_int_distribution<std::size_t>(1, most)(random));
    written = gdk_pixbuf_loader_write(loader, bytes.data() + at, piece, &error);
    at += piece;
  }
  // A loader that failed on a piece still wants closing; its error is the
  // one that counts.
  if (gdk_pixbuf_loader_close(loader, written ? &error : nullptr) && written) {
    loaded.pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (loaded.pixbuf) g_object_ref(loaded.pixbuf);
  }
  if (error) loaded.error = error->message;
  if (error && error->domain == GDK_PIXBUF_ERROR) loaded.code = error->code;
  g_clear_error(&error);
  g_object_unref(loader);
}

TEST(PixbufLoader, IsKnownByContentUnderTheCaptureType) {
  for (const Sample& sample : SamplesWithConverterPixels()) {
    SCOPED_TRACE(sample.path);
    int width = 0, height = 0;
    GdkPixbufFormat* format = gdk_pixbuf_get_file_info(sample.path.c_str(), &width, &height);
    ASSERT_NE(format, nullptr);
    gchar* name = gdk_pixbuf_format_get_name(format);
    EXPECT_STREQ(name, "velkaron");
    g_free(name);
    gchar** types = gdk_pixbuf_format_get_mime_types(format);
    EXPECT_STREQ(types[0], "image/x-velkaron-capture");
    g_strfreev(types);
    EXPECT_EQ(width, sample.expected.width);
    EXPECT_EQ(height, sample.expected.height);
  }
  // A database of another program, and a stream's header moved on a byte.
  TempFolder folder;
  Bytes other = ReadBytes(VELKARON_SAMPLES_DIR "/QVL0002.PDB");
  std::copy_n("abcd", 4, other.begin() + 64);
  WriteBytes(folder / "other.pdb", other);
  Bytes shifted = ReadBytes(VELKARON_SAMPLES_DIR "/QVL0003.BSV");
  shifted.insert(shifted.begin(), ' ');
  WriteBytes(folder / "shifted.bsv", shifted);
  for (const char* name : {"other.pdb", "shifted.bsv"}) {
    EXPECT_EQ(gdk_pixbuf_get_file_info((folder / name).c_str(), nullptr, nullptr), nullptr) << name;
  }
}

TEST(PixbufLoader, GivesTheConverterPixelsFromFileAndInPieces) {
  unsigned seed = 1;
  for (const Sample& sample : SamplesWithConverterPixels()) {
    SCOPED_TRACE(sample.path);
    Loaded from_file;
    LoadFile(sample.path, from_file);
    ASSERT_NE(from_file.pixbuf, nullptr) << from_file.error;
    EXPECT_TRUE(RgbOfPixbuf(from_file.pixbuf) == sample.expected);

    const Bytes bytes = ReadBytes(sample.path);
    for (int round = 0; round < 3; ++round, ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      Loaded guessed, by_type;
      LoadInPieces(gdk_pixbuf_loader_new(), bytes, seed, guessed);
      ASSERT_NE(guessed.pixbuf, nullptr) << guessed.error;
      EXPECT_TRUE(RgbOfPixbuf(guessed.pixbuf) == sample.expected);
      LoadInPieces(gdk_pixbuf_loader_new_with_mime_type("image/x-velkaron-capture", nullptr), bytes,
                   seed, by_type);
      ASSERT_NE(by_type.pixbuf, nullptr) << by_type.error;
      EXPECT_TRUE(RgbOfPixbuf(by_type.pixbuf) == sample.expected);
    }
  }
}

// Rows of a width whose three bytes a pixel are no multiple of four: the
// pixbuf's row stride is its own, not the width times three.
TEST(PixbufLoader, GivesThePixelsOfAPictureOfOddWidth) {
  EncodeOptions tiles;
  tiles.tile_width = 33;
  tiles.tile_height = 20;
  const Bytes bytes = WrapAsPdb(EncodePicture(TestCard(33, 40), tiles));
  Capture capture;
  ASSERT_TRUE(LoadCaptureBytes(bytes, "", capture));
  RgbPicture expected{33, 40, {}};
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 33; ++x) {
      const Rgb p = capture.picture.Pixel(x, y);
      expected.rgb.insert(expected.rgb.end(), {p.red, p.green, p.blue});
    }
  }
  TempFolder folder;
  WriteBytes(folder / "odd.pdb", bytes);
  Loaded from_file, in_pieces;
  LoadFile(folder / "odd.pdb", from_file);
  ASSERT_NE(from_file.pixbuf, nullptr) << from_file.error;
  EXPECT_TRUE(RgbOfPixbuf(from_file.pixbuf) == expected);
  LoadInPieces(gdk_pixbuf_loader_new(), bytes, 7, in_pieces);
  ASSERT_NE(in_pieces.pixbuf, nullptr) << in_pieces.error;
  EXPECT_TRUE(RgbOfPixbuf(in_pieces.pixbuf) == expected);
}

// Offered something that is no capture, the loader says it does not know
// the type, so that a viewer may try another; a damaged capture is corrupt.
TEST(PixbufLoader, TellsAnUnknownTypeFromADamagedCapture) {
  const std::string text = "no capture at all, only some words in a file\n";
  Bytes cut = ReadBytes(VELKARON_SAMPLES_DIR "/QVL0001.PDB");
  cut.resize(cut.size() / 3);
  const struct {
    Bytes bytes;
    int code;
  } cases[] = {
      {Bytes(text.begin(), text.end()), GDK_PIXBUF_ERROR_UNKNOWN_TYPE},
      {cut, GDK_PIXBUF_ERROR_CORRUPT_IMAGE},
  };
  for (const auto& c : cases) {
    Loaded loaded;
    LoadInPieces(gdk_pixbuf_loader_new_with_type("velkaron", nullptr), c.bytes, 3, loaded);
    EXPECT_EQ(loaded.pixbuf, nullptr);
    EXPECT_EQ(loaded.code, c.code) << loaded.error;
  }
}

TEST(PixbufLoader, RefusesHostileFilesWithTheCoreReason) {
  TempFolder folder;
  unsigned seed = 100;
  for (const HostileFile& file : HostileFiles()) {
    SCOPED_TRACE(file.name);
    WriteBytes(folder / file.name, file.bytes);
    Loaded from_file, by_type;
    LoadFile(folder / file.name, from_file);
    EXPECT_EQ(from_file.pixbuf, nullptr);
    EXPECT_FALSE(from_file.error.empty());
    LoadInPieces(gdk_pixbuf_loader_new_with_mime_type("image/x-velkaron-capture", nullptr),
                 file.bytes, seed++, by_type);
    EXPECT_EQ(by_type.pixbuf, nullptr);
    EXPECT_FALSE(by_type.error.empty());
    if (!file.reason.empty()) {
      EXPECT_TRUE(from_file.error.ends_with(": " + file.reason)) << from_file.error;
      EXPECT_EQ(by_type.error, file.reason);
    }
  }
}

}  // namespace
}  // namespace velkaron::fixtures

int main(int argc, char** argv) {
  velkaron::fixtures::PointToolkitsAtStage();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
