/*
 * Tests IniFile, which reads and writes INI settings held as text in memory. FromText or a path
 * loads that text. The Read calls look up a section and key and return the caller's default when
 * the key is absent or cannot be parsed. The Write calls change the text, Text returns it, and
 * UpdateFile puts it on disk. The read and write tests work on text alone. The IniFileOnDisk tests
 * each use a temporary folder to see what UpdateFile leaves behind for missing, unreadable, linked
 * and write-protected files.
 */
#include "core/settings/ini_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "system_kind.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class IniFileOnDisk : public ::testing::Test {
 protected:
  // Joins the name onto this test's own temporary folder.
  std::string PathOf(const std::string& name) const { return dir_ / name; }

  static void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps line breaks byte for byte, so the LF and CRLF expectations compare exact
    // text.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Lists entry names in whatever order the directory yields. The tests only check for no names,
  // one name or a count, so the order never matters, and any leftover temporary file shows up.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  fixtures::TempFolder dir_;
};

TEST(IniFileRead, StringValuesFollowTheReadRules) {
  const std::string long_value(5000, 'x');
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Section and key names match without case. Spaces and tabs around the name and value are cut
  // before one pair of like quotes is taken off both ends. Only the first section of a name is
  // searched: in the last case the second [Save] holds the key, yet the default comes back.
  const Case cases[] = {
      {"plain", "[Save]\nOutputFolder=/home/a b\n", "/home/a b"},
      {"names in other case", "[sAVE]\noutputFOLDER=/x\n", "/x"},
      {"present but empty", "[Save]\nOutputFolder=\n", ""},
      {"missing key", "[Save]\nOther=1\n", "DEFAULT"},
      {"missing section", "[Option]\nOutputFolder=/x\n", "DEFAULT"},
      {"key of the next section", "[Save]\n[Option]\nOutputFolder=/x\n", "DEFAULT"},
      {"key before any section", "OutputFolder=/x\n[Save]\n", "DEFAULT"},
      {"empty text", "", "DEFAULT"},
      {"line without '='", "[Save]\nOutputFolder\n", "DEFAULT"},
      {"comment line", "[Save]\n;OutputFolder=/x\n", "DEFAULT"},
      {"'=' inside the value", "[Save]\nOutputFolder=a=b\n", "a=b"},
      {"blanks around name and value", "[Save]\n \tOutputFolder  =  /x y \t\n", "/x y"},
      {"blanks inside the brackets", "[ Save ]\nOutputFolder=/x\n", "/x"},
      {"CRLF lines", "[Save]\r\nOutputFolder=/x\r\n", "/x"},
      {"no final line break", "[Save]\nOutputFolder=/x", "/x"},
      {"byte order mark", "\xEF\xBB\xBF[Save]\nOutputFolder=/x\n", "/x"},
      {"UTF-8 value", "[Save]\nOutputFolder=/データ\n", "/データ"},
      {"double quotes taken off", "[Save]\nOutputFolder=\"/a b\"\n", "/a b"},
      {"apostrophes taken off", "[Save]\nOutputFolder='/a'\n", "/a"},
      {"only one pair taken off", "[Save]\nOutputFolder=\"\"/a\"\"\n", "\"/a\""},
      {"quotes inside kept", "[Save]\nOutputFolder=\"a\"b\"\n", "a\"b"},
      {"two quotes give empty", "[Save]\nOutputFolder=\"\"\n", ""},
      {"lone quote kept", "[Save]\nOutputFolder=\"\n", "\""},
      {"mixed quotes kept", "[Save]\nOutputFolder=\"/a'\n", "\"/a'"},
      {"quote at one end kept", "[Save]\nOutputFolder=\"/a b\",/c\n", "\"/a b\",/c"},
      {"value longer than 2047 bytes", "[Save]\nOutputFolder=" + long_value + "\n", long_value},
      {"first of two keys", "[Save]\nOutputFolder=/1\noutputfolder=/2\n", "/1"},
      {"first of two sections", "[Save]\nOutputFolder=/1\n[save]\nOutputFolder=/2\n", "/1"},
      {"only the first section is read", "[Save]\nA=1\n[Save]\nOutputFolder=/2\n", "DEFAULT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reads the same section and key, so "DEFAULT" marks a lookup that found nothing
    // usable.
    EXPECT_EQ(IniFile::FromText(c.text).ReadString("Save", "OutputFolder", "DEFAULT"), c.expected);
  }
}

TEST(IniFileRead, IntegerFormsAndTheirDefault) {
  constexpr std::int32_t kDefault = 77;
  struct Case {
    const char* value;
    std::int32_t expected;
  };
  // Decimal takes an optional sign and leading zeros. Hex takes a "$" or lowercase "0x" prefix and
  // no sign. Anything outside the signed 32-bit range gives the default, hex included: $80000000
  // is not wrapped to INT32_MIN. The quotes come off after trimming, so " 12" reaches the parser
  // with its leading space, which it accepts; a tab or a trailing space it rejects.
  const Case cases[] = {
      {"0", 0},
      {"255", 255},
      {"-5", -5},
      {"+5", 5},
      {"007", 7},
      {"\" 12\"", 12},  // leading spaces, kept by the quotes
      {"\"\t12\"", kDefault},
      {"\"12 \"", kDefault},
      {"'5'", 5},
      {"$FF", 255},
      {"$ff", 255},
      {"0x1F", 31},
      {"0x00000010", 16},
      {"0X1F", kDefault},
      {"$", kDefault},
      {"0x", kDefault},
      {"-$1", kDefault},
      {"-0x1", kDefault},
      {"$G", kDefault},
      {"-", kDefault},
      {"+", kDefault},
      {"", kDefault},
      {"yes", kDefault},
      {"12a", kDefault},
      {"1.5", kDefault},
      {"2147483647", 2147483647},
      {"2147483648", kDefault},
      {"-2147483648", INT32_MIN},
      {"-2147483649", kDefault},
      {"99999999999999999999", kDefault},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", kDefault},
      {"$FFFFFFFF", kDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const IniFile ini = IniFile::FromText(std::string("[Option]\nFrameColor=") + c.value + "\n");
    EXPECT_EQ(ini.ReadInteger("Option", "FrameColor", kDefault), c.expected);
  }
  EXPECT_EQ(IniFile::FromText("").ReadInteger("Option", "FrameColor", -1), -1);
}

TEST(IniFileRead, BoolIsAnyNonzeroIntegerElseTheDefault) {
  struct Case {
    const char* value;
    bool if_default_false;
    bool if_default_true;
  };
  // A value that parses as an integer gives true when nonzero, so "$0" is false and "-1" is true.
  // Text that fails to parse, the empty value included, gives the default passed in. That is why
  // the two columns differ only there.
  const Case cases[] = {
      {"1", true, true},    {"0", false, false},  {"2", true, true},     {"-1", true, true},
      {"$0", false, false}, {"yes", false, true}, {"true", false, true}, {"", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const IniFile ini = IniFile::FromText(std::string("[Option]\nDrawFrame=") + c.value + "\n");
    EXPECT_EQ(ini.ReadBool("Option", "DrawFrame", false), c.if_default_false);
    EXPECT_EQ(ini.ReadBool("Option", "DrawFrame", true), c.if_default_true);
  }
}

TEST(IniFileWrite, NewTextHoldsSectionsAndKeysInWriteOrder) {
  IniFile ini = IniFile::FromText("");
  ASSERT_TRUE(ini.WriteString("Save", "OutputFolder", "/home/me/out"));
  ASSERT_TRUE(ini.WriteString("CollFolList", "List", "\"\"/a b\"\""));
  ASSERT_TRUE(ini.WriteInteger("CollFolList", "NowSelect", -1));
  ASSERT_TRUE(ini.WriteBool("Option", "DrawFrame", true));
  ASSERT_TRUE(ini.WriteBool("Option", "FrameWithin", false));
  ASSERT_TRUE(ini.WriteInteger("Option", "FrameColor", 255));
  ASSERT_TRUE(ini.WriteBool("SaveOption", "AfterClear", false));
  // Each section opens where it is first written, and keys follow in write order. A blank line
  // separates sections, lines end in LF, and bools become 1 or 0. The List value goes in verbatim
  // with no quoting added; read back, one quote pair would come off and leave "/a b" in a single
  // pair of quotes.
  EXPECT_EQ(ini.Text(),
            "[Save]\n"
            "OutputFolder=/home/me/out\n"
            "\n"
            "[CollFolList]\n"
            "List=\"\"/a b\"\"\n"
            "NowSelect=-1\n"
            "\n"
            "[Option]\n"
            "DrawFrame=1\n"
            "FrameWithin=0\n"
            "FrameColor=255\n"
            "\n"
            "[SaveOption]\n"
            "AfterClear=0\n");
}

TEST(IniFileWrite, ChangesOnlyWhatTheKeyNeeds) {
  struct Case {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    std::string after;
  };
  // A replaced line keeps everything up to and including its '=' (indent, the name's own case, the
  // blank before '='), so "  outputfolder = /old" becomes "  outputfolder =/new". A new key goes
  // after its section's last non-blank line, ahead of blank lines. A new section goes at the end
  // after one blank line, and a missing final line break is added first. New lines follow the
  // text's CRLF style.
  const Case cases[] = {
      {"replaced in place, other lines kept",
       "; my settings\n[Save]\n  outputfolder = /old\nOther=1\n\n[Option]\nDrawFrame=0\n", "Save",
       "OutputFolder",
       "; my settings\n[Save]\n  outputfolder =/new\nOther=1\n\n[Option]\nDrawFrame=0\n"},
      {"missing key at the end of its section", "[Save]\nA=1\n\n\n[Option]\nB=2\n", "Save", "Key",
       "[Save]\nA=1\nKey=/new\n\n\n[Option]\nB=2\n"},
      {"missing key in the last section", "[Option]\nB=2\n[Save]\nA=1\n", "save", "Key",
       "[Option]\nB=2\n[Save]\nA=1\nKey=/new\n"},
      {"missing key after a header without line break", "[Save]", "Save", "Key",
       "[Save]\nKey=/new\n"},
      {"missing section after a line without line break", "[Option]\nB=2", "Save", "Key",
       "[Option]\nB=2\n\n[Save]\nKey=/new\n"},
      {"missing section after a blank line", "[Option]\nB=2\n\n", "Save", "Key",
       "[Option]\nB=2\n\n[Save]\nKey=/new\n"},
      {"CRLF text gets CRLF lines", "[Option]\r\nB=2\r\n", "Save", "Key",
       "[Option]\r\nB=2\r\n\r\n[Save]\r\nKey=/new\r\n"},
      {"CRLF line replaced keeps its break", "[Save]\r\nKey=/old\r\nA=1\r\n", "Save", "Key",
       "[Save]\r\nKey=/new\r\nA=1\r\n"},
      {"first of two sections", "[Save]\nA=1\n[Save]\nKey=/old\n", "Save", "Key",
       "[Save]\nA=1\nKey=/new\n[Save]\nKey=/old\n"},
      {"commented key not replaced", "[Save]\n;Key=/old\n", "Save", "Key",
       "[Save]\n;Key=/old\nKey=/new\n"},
      {"byte order mark kept", "\xEF\xBB\xBF[Save]\nKey=/old\n", "Save", "Key",
       "\xEF\xBB\xBF[Save]\nKey=/new\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniFile ini = IniFile::FromText(c.before);
    ASSERT_TRUE(ini.WriteString(c.section, c.key, "/new"));
    EXPECT_EQ(ini.Text(), c.after);
  }
}

TEST(IniFileWrite, RefusesTextThatALineCannotHold) {
  const std::string before = "[Save]\nKey=/old\n";
  IniFile ini = IniFile::FromText(before);
  // A line break in the value, '=' in the key or ']' in the section name would change how the line
  // reads back. So each of these writes is refused and the text stays as it was.
  EXPECT_FALSE(ini.WriteString("Save", "Key", "/a\nb"));
  EXPECT_FALSE(ini.WriteString("Save", "Key", "/a\rb"));
  EXPECT_FALSE(ini.WriteString("Save", "K=ey", "/x"));
  EXPECT_FALSE(ini.WriteString("Sa]ve", "Key", "/x"));
  EXPECT_EQ(ini.Text(), before);
}

TEST(IniFileWrite, WrittenValuesReadBack) {
  const std::string long_value(5000, 'y');
  IniFile ini = IniFile::FromText("");
  ASSERT_TRUE(ini.WriteString("Save", "OutputFolder", long_value));
  ASSERT_TRUE(ini.WriteString("Save", "Empty", ""));
  ASSERT_TRUE(ini.WriteInteger("Option", "Min", INT32_MIN));
  ASSERT_TRUE(ini.WriteInteger("Option", "Max", INT32_MAX));
  // Round trip through the text: a 5000-byte value, an empty value that must not read as missing,
  // and both ends of the 32-bit range.
  const IniFile back = IniFile::FromText(ini.Text());
  EXPECT_EQ(back.ReadString("Save", "OutputFolder", ""), long_value);
  EXPECT_EQ(back.ReadString("Save", "Empty", "DEFAULT"), "");
  EXPECT_EQ(back.ReadInteger("Option", "Min", 0), INT32_MIN);
  EXPECT_EQ(back.ReadInteger("Option", "Max", 0), INT32_MAX);
}

TEST_F(IniFileOnDisk, MissingFileReadsDefaultsAndIsNotCreatedWithoutWrites) {
  IniFile ini(PathOf("Velkaron.ini"));
  // A missing file is not a load failure. With nothing written, UpdateFile succeeds and creates no
  // file.
  EXPECT_TRUE(ini.load_status());
  EXPECT_EQ(ini.ReadString("Save", "OutputFolder", "/app"), "/app");
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(IniFileOnDisk, UpdateCreatesOrRewritesTheWholeFile) {
  const std::string path = PathOf("Velkaron.ini");
  {
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Save", "OutputFolder", "/out"));
    ASSERT_TRUE(ini.UpdateFile());
  }
  EXPECT_EQ(ReadText(path), "[Save]\nOutputFolder=/out\n");

  // A hand-edited file. The '#' line and the [Other] section must survive, and the new [Option]
  // section is appended after a blank line.
  WriteText(path, "# hand edit\n[Save]\nOutputFolder=/out\n[Other]\nX=1\n");
  {
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Save", "OutputFolder", "/elsewhere"));
    ASSERT_TRUE(ini.WriteBool("Option", "DrawFrame", true));
    ASSERT_TRUE(ini.UpdateFile());
  }
  EXPECT_EQ(
      ReadText(path),
      "# hand edit\n[Save]\nOutputFolder=/elsewhere\n[Other]\nX=1\n\n[Option]\nDrawFrame=1\n");
  // Only the ini file remains, so nothing the update wrote on the way is left beside it.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"Velkaron.ini"});
}

TEST_F(IniFileOnDisk, UnreadableFileIsNeitherReadNorReplaced) {
  // A folder in the file's place cannot be read as text.
  const std::string path = PathOf("Velkaron.ini");
  fs::create_directory(path);
  IniFile ini(path);
  EXPECT_FALSE(ini.load_status());
  // Reads give defaults, and writes still change the text in memory. But UpdateFile fails, and the
  // folder in the file's place stays.
  EXPECT_EQ(ini.ReadInteger("CollFolList", "NowSelect", -1), -1);
  ASSERT_TRUE(ini.WriteInteger("CollFolList", "NowSelect", 0));
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(IniFileOnDisk, FailedReplaceKeepsTheTargetAndLeavesNoTemporaryFile) {
  const std::string path = PathOf("Velkaron.ini");
  IniFile ini(path);
  // The file was missing at load, so loading succeeded; the folder only appears afterwards.
  ASSERT_TRUE(ini.WriteString("Save", "OutputFolder", "/out"));
  // Something the rename cannot replace appears where the file goes.
  fs::create_directory(path);
  WriteText(PathOf("Velkaron.ini/keep"), "kept");

  const Status status = ini.UpdateFile();
  EXPECT_FALSE(status);
  // The failure must carry a reason. The folder and its file stay untouched, and no other entry is
  // left beside them.
  EXPECT_FALSE(status.reason().empty());
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"Velkaron.ini"});
  EXPECT_EQ(ReadText(PathOf("Velkaron.ini/keep")), "kept");
}

TEST_F(IniFileOnDisk, WriteProtectedFilesAreLeftAndLinksWrittenThroughKeepingPermissions) {
  if (fixtures::kWindows) GTEST_SKIP() << "POSIX permissions and symbolic links";
  const std::string target = PathOf("real.ini");
  const std::string link = PathOf("Velkaron.ini");
  WriteText(target, "[Save]\nOutputFolder=/old\n");
  // Mode 0640 is set by hand so the test can check that the update keeps it.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The relative target resolves against the link's own folder.
  fs::create_symlink("real.ini", link);
  {
    IniFile ini(link);
    ASSERT_TRUE(ini.WriteString("Save", "OutputFolder", "/new"));
    ASSERT_TRUE(ini.UpdateFile());
  }
  // The update writes through the link: the link stays a link, and the target gets the new text
  // and keeps its 0640 mode.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadText(target), "[Save]\nOutputFolder=/new\n");
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Without any write permission the file stays as it is, for every user.
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
  {
    IniFile ini(link);
    ASSERT_TRUE(ini.WriteString("Save", "OutputFolder", "/newer"));
    EXPECT_FALSE(ini.UpdateFile());
  }
  EXPECT_EQ(ReadText(target), "[Save]\nOutputFolder=/new\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::group_read);
  // The two entries are real.ini and the link.
  EXPECT_EQ(FolderNames().size(), 2u);  // no temporary file left
}

TEST_F(IniFileOnDisk, UpdateFailsWhenTheFolderIsMissing) {
  IniFile ini(PathOf("gone/Velkaron.ini"));
  ASSERT_TRUE(ini.WriteString("Save", "OutputFolder", "/out"));
  EXPECT_FALSE(ini.UpdateFile());
  // The missing folder "gone" is not created along the way.
  EXPECT_TRUE(FolderNames().empty());
}

TEST(IniFileText, TextWithoutFileIsNeverWritten) {
  IniFile ini = IniFile::FromText("");
  // Text from FromText has no file behind it. With nothing written, UpdateFile reports success;
  // once a write has changed the text, it fails.
  EXPECT_TRUE(ini.UpdateFile());
  ASSERT_TRUE(ini.WriteString("Save", "OutputFolder", "/out"));
  EXPECT_FALSE(ini.UpdateFile());
}

}  // namespace
}  // namespace velkaron
