/*
 * Tests ExpandLongPath, which turns a path of short names into long names through a lookup
 * function passed in. No file system is involved.
 */
#include "platform/long_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velkaron {
namespace {

TEST(ExpandLongPath, ReplacesEachShortComponentFromTheEndUntilALookUpFails) {
  std::vector<std::string> looked_up;
  // Records each path asked for, so the test can check the order of lookups.
  const LongNameLookup lookup = [&](const std::string& path) -> std::optional<std::string> {
    looked_up.push_back(path);
    if (path == R"(C:\DOCUME~1\CAPTUR~1\SCREEN~1.PDB)") return "ScreenShot.pdb";
    if (path == R"(C:\DOCUME~1\CAPTUR~1)") return "CaptureFiles";
    if (path == R"(C:\DOCUME~1)") return "Documents";
    return std::nullopt;
  };
  EXPECT_EQ(ExpandLongPath(R"(C:\DOCUME~1\CAPTUR~1\SCREEN~1.PDB)", lookup),
            R"(C:\Documents\CaptureFiles\ScreenShot.pdb)");
  // Lookups run from the whole path up through each parent and stop at "C:", the first one that
  // returns nothing.
  EXPECT_EQ(looked_up,
            (std::vector<std::string>{R"(C:\DOCUME~1\CAPTUR~1\SCREEN~1.PDB)",
                                      R"(C:\DOCUME~1\CAPTUR~1)", R"(C:\DOCUME~1)", "C:"}));
}

TEST(ExpandLongPath, KeepsANameWhoseFileIsGoneAndAnyLengthOfResult) {
  const LongNameLookup nothing = [](const std::string&) { return std::nullopt; };
  EXPECT_EQ(ExpandLongPath(R"(C:\OLD~1\SHOT~1.PDB)", nothing), R"(C:\OLD~1\SHOT~1.PDB)");

  const std::string long_name(300, 'n');
  const LongNameLookup grow = [&](const std::string& path) -> std::optional<std::string> {
    if (path == R"(D:\SHOT~1.PDB)") return long_name;
    return std::nullopt;
  };
  // The 300-byte name yields a 303-byte result, kept whole.
  EXPECT_EQ(ExpandLongPath(R"(D:\SHOT~1.PDB)", grow), "D:\\" + long_name);
}

}  // namespace
}  // namespace velkaron
