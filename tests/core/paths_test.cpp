/*
 * Tests the path helpers on '/'-separated byte strings: splitting a path into folder, name and
 * extension, the application folder, case-folding compare, mask matching, and refusal of names
 * holding a NUL byte. UTF-8 and non-UTF-8 names pass through unchanged.
 */
#include "core/system/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace velkaron {
namespace {

TEST(Paths, NamePartsFollowTheLastSeparatorAndDot) {
  struct Case {
    const char* path;
    const char* name;
    const char* dir;
    const char* ext;
    const char* bmp;
  };
  // The extension starts at the last dot of the name after the last '/', so "/a.d/noext" has none
  // and ".bsv" is all extension. WithExtension replaces the extension or appends one. The folder
  // part drops its trailing '/'.
  const Case cases[] = {
      {"/a/b/capture01.PDB", "capture01.PDB", "/a/b", ".PDB", "/a/b/capture01.BMP"},
      {"/a/b/noext", "noext", "/a/b", "", "/a/b/noext.BMP"},
      {"/a.d/noext", "noext", "/a.d", "", "/a.d/noext.BMP"},
      {".bsv", ".bsv", "", ".bsv", ".BMP"},
      {"/x/a.b.c", "a.b.c", "/x", ".c", "/x/a.b.BMP"},
      {"/x/dir/", "", "/x/dir", "", "/x/dir/.BMP"},
      {"/x/画像.pdb", "画像.pdb", "/x", ".pdb", "/x/画像.BMP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
    EXPECT_EQ(FileExtension(c.path), c.ext) << c.path;
    EXPECT_EQ(WithExtension(c.path, ".BMP"), c.bmp) << c.path;
  }
}

TEST(Paths, AppFolderKeepsOnlyARootSeparator) {
  EXPECT_EQ(AppFolderOf("/opt/velkaron/bin/velkaron"), "/opt/velkaron/bin");
  EXPECT_EQ(AppFolderOf("/velkaron"), "/");
  // A root keeps its separators exactly as spelled, double slash included.
  EXPECT_EQ(AppFolderOf("//velkaron"), "//");
  EXPECT_EQ(AppFolderOf("/ツール/velkaron"), "/ツール");
  EXPECT_EQ(IncludeTrailingSeparator("/out"), "/out/");
  EXPECT_EQ(IncludeTrailingSeparator("/out/"), "/out/");
}

TEST(Paths, CompareTextFoldsAsciiLettersOnly) {
  EXPECT_EQ(CompareIgnoringCase("/Data/Captures", "/data/CAPTURES"), 0);
  // Only ASCII letters fold, so the two-byte UTF-8 é and É stay different.
  EXPECT_NE(CompareIgnoringCase("/data/é", "/data/É"), 0);
  EXPECT_NE(CompareIgnoringCase("/data", "/data/"), 0);
  EXPECT_LT(CompareIgnoringCase("a", "b"), 0);
}

TEST(Paths, MasksMatchWholeNamesWithoutCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  // '?' takes one character, so the three UTF-8 bytes of 画 count as one. '[...]' takes a set, a
  // range or a '!'-negated set, and an unclosed '[' is a literal. The empty name matches "*" but
  // not "?".
  const Case cases[] = {
      {"/x/a.pdb", "*.pdb", true},
      {"/x/A.PDB", "*.pdb", true},
      {"/x/a.pdb.txt", "*.pdb", false},
      {"/x/a.bsv", "*.pdb", false},
      {"/x/.pdb", "*.pdb", true},
      {"QVL0001.PDB", "QVL*.PDB", true},
      {"qvl0001.pdb", "QVL*.PDB", true},
      {"XQVL1.PDB", "QVL*.PDB", false},
      {"a1.pdb", "a?.pdb", true},
      {"a画.pdb", "a?.pdb", true},
      {"ab.pdb", "[ab]b.pdb", true},
      {"cb.pdb", "[a-b]b.pdb", false},
      {"cb.pdb", "[!ab]b.pdb", true},
      // Names from older systems are not UTF-8: a Latin-1 byte or a
      // Shift-JIS pair never swallows the bytes after it.
      {"/x/caf\xE9.pdb", "*.pdb", true},
      {"QVL\xC0.PDB", "QVL*.PDB", true},
      {"/x/\x83\x4C.bsv", "*.bsv", true},
      {"a\xE9.pdb", "a?.pdb", true},
      {"/x/caf\xC3.pdb", "*.pdb", true},
      // Many stars: the match takes one pass, not one try per split.
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*a*a*a*a*a*ab", false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*ab", true},
      {"abcabd", "*ab?", true},
      {"abcab", "*ab?", false},
      {"x[.pdb", "*[.pdb", true},
      {"a.pdb", "**?.pdb*", true},
      {"", "*", true},
      {"", "?", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

// A name with a NUL byte would reach the file named by its part before the
// NUL; every way into the file system refuses it and leaves that file be.
TEST(Paths, NamesWithANulByteReachNoFile) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("velkaron-nul-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string capture = (folder / "QVL0003.BSV").string();
  // Writes the 7 bytes of "capture". The size is checked at the end to show that no call touched
  // the file.
  std::FILE* made = OpenFile(capture, "wb");
  ASSERT_NE(made, nullptr);
  std::fputs("capture", made);
  std::fclose(made);
  const std::string nul_name = capture + std::string(1, '\0') + ".bsv";

  EXPECT_EQ(OpenFile(nul_name, "wb"), nullptr);
  std::uint64_t size = 0;
  Status status = Status::Ok();
  EXPECT_EQ(OpenRegularFile(nul_name, size, status), nullptr);
  EXPECT_FALSE(DirectoryExists(folder.string() + std::string(1, '\0')));
  EXPECT_TRUE(PathFromUtf8(nul_name).empty());
  std::error_code ec;
  // PathFromUtf8 gave an empty path, so the remove reaches no file. It reports false through ec
  // instead of throwing.
  EXPECT_FALSE(std::filesystem::remove(PathFromUtf8(nul_name), ec));

  EXPECT_EQ(std::filesystem::file_size(capture), 7u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velkaron
