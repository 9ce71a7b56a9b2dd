/*
 * Tests FindFiles, which lists the regular files in a folder whose names match a mask. The fixture
 * fills a temporary folder with one-byte files and passes FindFiles that folder with a trailing
 * "/". The tests check which entries count as matches and what order the result comes back in.
 */
#include "core/system/file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture_builder.h"
#include "system_kind.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class FileSearch : public ::testing::Test {
 protected:
  void MakeFile(const std::string& name) const { fixtures::WriteBytes(dir_ / name, {'x'}); }
  std::string Base() const { return folder_.generic_string() + "/"; }

  fixtures::TempFolder dir_;
  // This reference binds to dir_'s path, so it must stay declared after dir_, which is built
  // first.
  const fs::path& folder_ = dir_.path();
};

TEST_F(FileSearch, YieldsMatchingRegularFilesInNameOrder) {
  for (const char* name : {"QVL0003.PDB", "QVL0001.PDB", "qvl0002.pdb", "QVL0010.BSV", "OTHER.PDB",
                           "QVL0009.PDBX", "XQVL0008.PDB", ".QVL0004.PDB", "QVLデータ.PDB"}) {
    MakeFile(name);
  }
  fs::create_directory(folder_ / "QVL0005.PDB");
  // The order is byte order, not case-folded: "QVL" sorts before "qvl" because 'Q' is 0x51 and 'q'
  // is 0x71, and the UTF-8 name sorts after the digits. qvl0002.pdb still matches, so the mask
  // ignores case.
  Names expected = {"QVL0001.PDB", "QVL0003.PDB", "QVLデータ.PDB", "qvl0002.pdb"};
  if (!fixtures::kWindows) {
    fs::create_directory_symlink(folder_ / "QVL0005.PDB", folder_ / "QVL0006.PDB");
    fs::create_symlink(folder_ / "QVL0001.PDB", folder_ / "QVL0007.PDB");
    fs::create_symlink(folder_ / "missing", folder_ / "QVL0011.PDB");
    // A link to a regular file counts and sorts by its own name, after QVL0003.PDB. Links to a
    // folder or to nothing do not count.
    expected.insert(expected.begin() + 2, "QVL0007.PDB");
  }

  EXPECT_EQ(FindFiles(Base(), "QVL*.PDB"), expected);
  EXPECT_EQ(FindFiles(Base(), "QVL*.BSV"), Names{"QVL0010.BSV"});
}

TEST_F(FileSearch, FolderSpellingsAndMissingFolders) {
  MakeFile("QVL1.PDB");
  struct Case {
    std::string folder;
    Names expected;
  };
  const Case cases[] = {
      {folder_.generic_string(), {"QVL1.PDB"}},
      {folder_.generic_string() + "/", {"QVL1.PDB"}},
      {folder_.generic_string() + "//", {"QVL1.PDB"}},  // a root folder gets a second separator
      {(folder_ / "gone").string() + "/", {}},
      {(folder_ / "QVL1.PDB").string() + "/", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(FindFiles(c.folder, "QVL*.PDB"), c.expected);
  }
}

}  // namespace
}  // namespace velkaron
