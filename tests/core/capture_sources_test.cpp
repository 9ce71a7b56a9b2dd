// Captures read from files and from bytes in memory, by byte names, and
// files that are no captures at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "capture_builder.h"
#include "core/capture/capture_file.h"
#include "core/system/paths.h"
#include "system_kind.h"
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
    bool utf8 = true;     // the name can be a file's on Windows
  };
  const Case cases[] = {
      {"a.pdb", &pdb, nullptr},
      {"A.PDB", &pdb, nullptr},
      {"caf\xE9.pdb", &pdb, nullptr, false},              // Latin-1
      {"\x83\x4C\x83\x83.BSV", &stream, nullptr, false},  // Shift-JIS
      {"x\xC3.bsv", &stream, nullptr, false},             // a cut-off UTF-8 sequence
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
    std::vector<Status> checked = {CheckDroppedFile(*c.bytes, c.name)};
    // Windows names files in UTF-16: there only UTF-8 text names a file.
    const std::string path = dir / c.name;
    if (c.utf8 || !fixtures::kWindows) {
      fixtures::WriteBytes(path, *c.bytes);
      checked.push_back(CheckDroppedFile(path));
    }
    for (const Status& s : checked) {
      EXPECT_EQ(s.ok(), c.failure == nullptr) << c.name;
      // An empty capture is a kind of its own: front ends say it is empty.
      const bool empty_capture = c.failure && std::string_view(c.failure) == "empty file";
      EXPECT_EQ(s.kind() == FailureKind::kEmpty, empty_capture) << c.name;
      if (c.failure) {
        EXPECT_EQ(s.reason(), c.failure) << c.name;
      }
    }
    std::error_code ignored;
    fs::remove(PathFromUtf8(path), ignored);
  }
}

TEST(OfferedCaptures, AFolderIsNoCaptureAndSaysSo) {
  TempFolder dir;
  fs::create_directories(dir.path() / "folder.bsv");
  const std::string path = dir / "folder.bsv";
  EXPECT_FALSE(CheckDroppedFile(path).ok());
  EXPECT_FALSE(IsPicturePdb(path));
  EXPECT_FALSE(IsPictureBsv(path));
  Bitmap picture;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  EXPECT_EQ(LoadCapture(path, picture, flags, extent).reason(), "is a folder");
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
