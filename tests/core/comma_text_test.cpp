/*
 * Tests the comma text that stores a list of folders in the settings file. CommaText joins items
 * and quotes those that need it, StoredCommaText guards the result for the settings file, and
 * ParseCommaText reads it back. The kLists table drives three tests: exact writing, reading back,
 * and a round trip through IniFile. A last test feeds the parser hand-made text to fix how it
 * treats blanks, stray quotes and zero bytes.
 */
#include "core/settings/comma_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/ini_file.h"

namespace velkaron {
namespace {

using Items = std::vector<std::string>;

// stored differs from comma_text only when the text starts and ends with a double quote, or with
// an apostrophe. It is then wrapped in one more pair of double quotes, which the settings reader
// takes off again.
struct ListCase {
  const char* name;
  Items items;
  std::string comma_text;
  std::string stored;  // the settings value
};

// Lists a writer produces: each is written exactly so and reads back whole.
const ListCase kLists[] = {
    {"no folders", {}, "", ""},
    {"one folder", {"/data/caps"}, "/data/caps", "/data/caps"},
    {"one folder with a space", {"/my caps"}, "\"/my caps\"", "\"\"/my caps\"\""},
    {"first quoted", {"/my caps", "/b"}, "\"/my caps\",/b", "\"/my caps\",/b"},
    {"last quoted", {"/b", "/my caps"}, "/b,\"/my caps\"", "/b,\"/my caps\""},
    {"first and last quoted",
     {"/a b", "/c", "/d e"},
     "\"/a b\",/c,\"/d e\"",
     "\"\"/a b\",/c,\"/d e\"\""},
    {"one empty item", {""}, "\"\"", "\"\"\"\""},
    {"two empty items", {"", ""}, ",", ","},
    {"empty last item", {"/a", ""}, "/a,", "/a,"},
    {"empty first item", {"", "/a"}, ",/a", ",/a"},
    {"double quotes doubled", {"/say \"hi\""}, "\"/say \"\"hi\"\"\"", "\"\"/say \"\"hi\"\"\"\""},
    {"comma quoted", {"/a,b", "/c"}, "\"/a,b\",/c", "\"/a,b\",/c"},
    {"control characters quoted",
     {"/a\tb", "/c\x01"},
     "\"/a\tb\",\"/c\x01\"",
     "\"\"/a\tb\",\"/c\x01\"\""},
    {"quote inside a bare-looking item", {"/a\"b"}, "\"/a\"\"b\"", "\"\"/a\"\"b\"\""},
    {"apostrophes are no quotes", {"/it's", "/x"}, "/it's,/x", "/it's,/x"},
    {"UTF-8 passes whole", {"/データ", "/写真 集"}, "/データ,\"/写真 集\"", "/データ,\"/写真 集\""},
    // The settings reader would take the apostrophes off, so they get guarded.
    {"apostrophe at both ends", {"'a", "b'"}, "'a,b'", "\"'a,b'\""},
};

// Quoting shows in the table. A single empty item becomes "" because empty text reads as no items,
// while two empty items need only ",". A doubled quote stands for a quote inside a quoted item.
TEST(CommaText, ListsAreWrittenExactly) {
  for (const ListCase& c : kLists) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommaText(c.items), c.comma_text);
    EXPECT_EQ(StoredCommaText(c.comma_text), c.stored);
  }
}

TEST(CommaText, WrittenListsReadBackWhole) {
  for (const ListCase& c : kLists) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseCommaText(c.comma_text), c.items);
  }
}

// Writes the guarded text under CollFolList/List, rebuilds an IniFile from the produced text, and
// parses what it reads. This proves the settings layer's quote handling and the comma text undo
// each other.
TEST(CommaText, ListSurvivesTheSettingsFile) {
  for (const ListCase& c : kLists) {
    SCOPED_TRACE(c.name);
    IniFile ini = IniFile::FromText("");
    ASSERT_TRUE(ini.WriteString("CollFolList", "List", StoredCommaText(CommaText(c.items))));
    const IniFile back = IniFile::FromText(ini.Text());
    EXPECT_EQ(ParseCommaText(back.ReadString("CollFolList", "List", "")), c.items);
  }
}

TEST(CommaText, ReadsHandMadeText) {
  struct Case {
    const char* name;
    std::string text;
    Items items;
  };
  // Hand-made text is read leniently. Blanks and control bytes around items are dropped, and a
  // blank separates bare items. An unterminated quote takes the rest of the text, and a zero byte
  // ends the text. A comma at the very end adds an empty item, but a comma followed by blanks does
  // not.
  const Case cases[] = {
      {"blanks around items", "  /a ,\t /b  ", {"/a", "/b"}},
      {"blank separates bare items", "/a /b", {"/a", "/b"}},
      {"comma at the very end adds an empty item", "/a,", {"/a", ""}},
      {"comma followed by blanks adds nothing", "/a, ", {"/a"}},
      {"lone comma", ",", {"", ""}},
      {"empty items between commas", "\"/a\",,/b", {"/a", "", "/b"}},
      {"control bytes skipped", "\x01\x02/a\x1f", {"/a"}},
      {"quoted quote", "\"\"\"\"", {"\""}},
      {"text after a closing quote starts the next item", "\"/a\"b,/c", {"/a", "b", "/c"}},
      {"unterminated quote takes the rest", "/x,\"/a b,c", {"/x", "/a b,c"}},
      {"unterminated quote after a doubled one", "/x,\"/a\"\"", {"/x", "/a\""}},
      {"lone opening quote", "/x,\"", {"/x", ""}},
      {"zero byte ends the text", std::string("/a,/b\0/c", 8), {"/a", "/b"}},
      {"only blanks", " \t ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseCommaText(c.text), c.items);
  }
}

}  // namespace
}  // namespace velkaron
