// Captures read from files and from bytes in memory, by byte names, and
// files that are no captures at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "capture_builder.h"
#include "core/capture/capture_file.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::TempFolder;

Bytes SmallStream() {
  return fixtures::EncodePicture(fixtures::TestCard(16, 16),
                                 {.bits_per_pixel = 8, .tile_width = 16, .tile_height = 16});
}

TEST(OfferedCaptures, NameThenContentAlikeForFilesAndBytes) {
  const Bytes stream = SmallStream();
  const Bytes pdb = fixtures::WrapAsPdb(stream);
  const Bytes empty;
  struct Case {
    const char* name;
    const Bytes* bytes;
    const char* failure;  // null when the file is taken
  };
  const Case cases[] = {
      {"a.pdb", &pdb, nullptr},
      {"A.PDB", &pdb, nullptr},
      {"caf\xE9.pdb", &pdb, nullptr},              // Latin-1
      {"\x83\x4C\x83\x83.BSV", &stream, nullptr},  // Shift-JIS
      {"x\xC3.bsv", &stream, nullptr},             // a cut-off UTF-8 sequence
      {".bsv", &stream, nullptr},
      {"a.bsv", &pdb, "not a capture stream"},
      {"a.pdb", &stream, "not a capture database"},
      {"a.pdb.txt", &pdb, "not a .pdb or .bsv file"},
      {"a", &pdb, "not a .pdb or .bsv file"},
      {"empty.pdb", &empty, "empty file"},
      {"empty.bsv", &empty, "empty file"},
      {"empty.txt", &empty, "not a .pdb or .bsv file"},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    const std::string path = dir / c.name;
    fixtures::WriteBytes(path, *c.bytes);
    for (const Status& s : {CheckDroppedFile(path), CheckDroppedFile(*c.bytes, c.name)}) {
      EXPECT_EQ(s.ok(), c.failure == nullptr) << c.name;
      // An empty capture is a kind of its own: front ends say it is empty.
      const bool empty_capture = c.failure && std::string_view(c.failure) == "empty file";
      EXPECT_EQ(s.kind() == FailureKind::kEmpty, empty_capture) << c.name;
      if (c.failure) {
        EXPECT_EQ(s.reason(), c.failure) << c.name;
      }
    }
    fs::remove(path);
  }
}

TEST(OfferedCaptures, OnlyRegularFilesAreOpenedAndNothingWaitsOnAPipe) {
  TempFolder dir;
  const std::string fifo = dir / "x.PDB";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(dir.path() / "folder.bsv");
  for (const std::string& path : {fifo, dir / "folder.bsv"}) {
    EXPECT_FALSE(CheckDroppedFile(path).ok()) << path;
    EXPECT_FALSE(IsPicturePdb(path)) << path;
    EXPECT_FALSE(IsPictureBsv(path)) << path;
    Bitmap picture;
    std::uint8_t flags = 0;
    std::int32_t extent = 0;
    const Status loaded = LoadCapture(path, picture, flags, extent);
    EXPECT_FALSE(loaded.ok()) << path;
  }
  Bitmap picture;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  EXPECT_EQ(LoadCapture(fifo, picture, flags, extent).reason(), "not a regular file");
}

TEST(OfferedCaptures, ABareStreamLargerThanAnyPictureIsRefusedUnread) {
  TempFolder dir;
  const std::string path = dir / "huge.bsv";
  fixtures::WriteBytes(path, SmallStream());
  fs::resize_file(path, kMaxStreamBytes + 1);  // sparse: nothing is written
  Bitmap picture;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  EXPECT_EQ(LoadCapture(path, picture, flags, extent).reason(),
            "file too large for a capture: 268435457 bytes (at most 268435456)");
  // One byte less is read and decoded; the bytes after the picture are unused.
  fs::resize_file(path, kMaxStreamBytes);
  EXPECT_TRUE(LoadCapture(path, picture, flags, extent).ok());
}

}  // namespace
}  // namespace velkaron
