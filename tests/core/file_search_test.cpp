#include "core/system/file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class FileSearch : public ::testing::Test {
 protected:
  void MakeFile(const std::string& name) const { std::ofstream(folder_ / name) << "x"; }
  std::string Base() const { return folder_.string() + "/"; }

  fixtures::TempFolder dir_;
  const fs::path& folder_ = dir_.path();
};

TEST_F(FileSearch, YieldsMatchingRegularFilesInNameOrder) {
  for (const char* name : {"QVL0003.PDB", "QVL0001.PDB", "qvl0002.pdb", "QVL0010.BSV", "OTHER.PDB",
                           "QVL0009.PDBX", "XQVL0008.PDB", ".QVL0004.PDB", "QVLデータ.PDB"}) {
    MakeFile(name);
  }
  fs::create_directory(folder_ / "QVL0005.PDB");
  fs::create_directory_symlink(folder_ / "QVL0005.PDB", folder_ / "QVL0006.PDB");
  fs::create_symlink(folder_ / "QVL0001.PDB", folder_ / "QVL0007.PDB");
  fs::create_symlink(folder_ / "missing", folder_ / "QVL0011.PDB");

  EXPECT_EQ(FindFiles(Base(), "QVL*.PDB"),
            (Names{"QVL0001.PDB", "QVL0003.PDB", "QVL0007.PDB", "QVLデータ.PDB", "qvl0002.pdb"}));
  EXPECT_EQ(FindFiles(Base(), "QVL*.BSV"), Names{"QVL0010.BSV"});
}

TEST_F(FileSearch, FolderSpellingsAndMissingFolders) {
  MakeFile("QVL1.PDB");
  struct Case {
    std::string folder;
    Names expected;
  };
  const Case cases[] = {
      {folder_.string(), {"QVL1.PDB"}},
      {folder_.string() + "/", {"QVL1.PDB"}},
      {folder_.string() + "//", {"QVL1.PDB"}},  // a root folder gets a second separator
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
