/*
 * Tests two things. CollectCaptureFiles lists the captures in one folder, judging each file by its
 * name and its content. FindCollectionFolder looks a folder up in a remembered list by exact
 * bytes. The fixture builds one bare stream and its database wrapping and writes named files into
 * a temporary folder.
 */
#include "core/collect/collection_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "capture_builder.h"
#include "system_kind.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

using fixtures::Bytes;

std::vector<std::string> PathsOf(const std::vector<CollectedFile>& found) {
  std::vector<std::string> paths;
  for (const CollectedFile& file : found) paths.push_back(file.path);
  return paths;
}

// Builds the 16 x 16 stream and its PDB once per test. Write and Folder place files in the test's
// own temporary folder.
class CollectCaptures : public ::testing::Test {
 protected:
  CollectCaptures() {
    stream_ =
        fixtures::EncodePicture(fixtures::TestCard(16, 16), {.tile_width = 16, .tile_height = 16});
    pdb_ = fixtures::WrapAsPdb(stream_);
  }
  void Write(const std::string& name, const Bytes& bytes) const {
    fixtures::WriteBytes(dir_ / name, bytes);
  }
  std::string Folder() const { return dir_.path().generic_string(); }

  fixtures::TempFolder dir_;
  Bytes stream_;
  Bytes pdb_;
};

// Of the eleven entries, only four pass. OTHER.PDB is left out despite valid content, so the name
// counts. QVL0003 has another creator, the hidden file is skipped, QVL0006 and QVL0007 hold the
// other kind's bytes, QVL0008 is empty and QVL0010 is a folder. Databases come before bare
// captures whatever their names, and the extension's case does not matter.
TEST_F(CollectCaptures, DatabasesComeFirstThenBareCapturesEachCheckedByContent) {
  Write("QVL0001.PDB", pdb_);
  Write("QVL0002.BSV", stream_);
  Write("QVL0003.PDB", fixtures::WrapAsPdb(stream_, {.creator = {'m', 'e', 'm', 'o'}}));
  Write("OTHER.PDB", pdb_);
  Write(".QVL0004.PDB", pdb_);  // hidden
  Write("QVL0009.PDB", pdb_);   // after every .BSV by name, still before them
  Write("qvl0005.bsv", stream_);
  Write("QVL0006.BSV", pdb_);  // a database under a bare capture's name
  Write("QVL0007.PDB", stream_);
  Write("QVL0008.PDB", {});
  std::filesystem::create_directory(dir_.path() / "QVL0010.PDB");

  const std::vector<CollectedFile> found = CollectCaptureFiles(Folder());
  const std::string base = Folder() + "/";
  EXPECT_EQ(PathsOf(found), (std::vector<std::string>{base + "QVL0001.PDB", base + "QVL0009.PDB",
                                                      base + "QVL0002.BSV", base + "qvl0005.bsv"}));
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].name, "QVL0001.PDB");
  EXPECT_EQ(found[3].name, "qvl0005.bsv");
}

// A folder given with a trailing slash still gets one more, giving "//". A missing folder, or a
// path that names a file, yields an empty list instead of an error.
TEST_F(CollectCaptures, OneSeparatorIsAddedWhateverTheFolderEndsIn) {
  Write("QVL0001.BSV", stream_);
  EXPECT_EQ(PathsOf(CollectCaptureFiles(Folder() + "/")),
            std::vector<std::string>{Folder() + "//QVL0001.BSV"});
  EXPECT_TRUE(CollectCaptureFiles(Folder() + "/gone").empty());
  EXPECT_TRUE(CollectCaptureFiles(dir_ / "QVL0001.BSV").empty());
}

// Folders are compared byte for byte: case differs, a trailing slash differs, and non-UTF-8 bytes
// match as they are. A name not in the list, or an empty list, gives -1.
TEST(CollectionFolderList, FoldersMatchByteForByteOnACaseSensitiveFileSystem) {
  if (fixtures::kWindows) GTEST_SKIP() << "Windows folder names are blind to case";
  const std::vector<std::string> folders = {"/data/caps", "/data/CAPS", "/写真/é", "/old/caf\xE9"};
  EXPECT_EQ(FindCollectionFolder(folders, "/data/caps"), 0);
  EXPECT_EQ(FindCollectionFolder(folders, "/data/CAPS"), 1);  // a different folder here
  EXPECT_EQ(FindCollectionFolder(folders, "/data/Caps"), -1);
  EXPECT_EQ(FindCollectionFolder(folders, "/写真/é"), 2);
  EXPECT_EQ(FindCollectionFolder(folders, "/old/caf\xE9"), 3);
  EXPECT_EQ(FindCollectionFolder(folders, "/data/caps/"), -1);
  EXPECT_EQ(FindCollectionFolder({}, "/data"), -1);
}

}  // namespace
}  // namespace velkaron
