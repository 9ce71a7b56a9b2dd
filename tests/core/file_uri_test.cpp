// File URIs of dropped files and thumbnail requests, on the desktops of
// POSIX systems.
#include "core/system/file_uri.h"

#include <gtest/gtest.h>

namespace velkaron {
namespace {

TEST(FileUris, DecodeToTheExactBytesOfLocalPaths) {
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///tmp/a.pdb", "/tmp/a.pdb"},
      {"file:///tmp/caf%E9.pdb", "/tmp/caf\xE9.pdb"},  // Latin-1, not UTF-8
      {"file:///tmp/caf%C3%A9%20x.pdb", "/tmp/caf\xC3\xA9 x.pdb"},
      {"file://localhost/tmp/%83%4C.BSV", "/tmp/\x83\x4C.BSV"},
      {"FILE:/tmp/100%.pdb", "/tmp/100%.pdb"},
      {"file:///tmp/a.pdb#frag", "/tmp/a.pdb"},
      {"file://otherhost/tmp/a.pdb", std::nullopt},
      {"https://example.org/a.pdb", std::nullopt},
      {"file:relative", std::nullopt},
      // The system would end the name at the NUL: QVL0003.BSV itself.
      {"file:///tmp/QVL0003.BSV%00.bsv", std::nullopt},
      {"file:///tmp/%00", std::nullopt},
      // An escape without two hex digits stands for itself.
      {"file:///tmp/a%4G.pdb", "/tmp/a%4G.pdb"},
      {"file:///tmp/a%G1.pdb", "/tmp/a%G1.pdb"},
      {"file:///tmp/a.pdb%", "/tmp/a.pdb%"},
      {"file:///tmp/a.pdb%4", "/tmp/a.pdb%4"},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalPathOfFileUri(c.uri), c.path) << c.uri;
  EXPECT_EQ(LocalPathsOfUriList("# comment\r\nfile:///a%FF.pdb\r\nhttp://x/y\r\n\r\nfile:///b"),
            (std::vector<std::string>{"/a\xFF.pdb", "/b"}));
}

TEST(FileUris, EncodedPathsDecodeToTheSameBytes) {
  for (const std::string path :
       {"/tmp/a.pdb", "/tmp/caf\xE9 (2).PDB", "/\x83\x4C/%41#?;\\", "/a b/100%"}) {
    const std::string uri = FileUriOfLocalPath(path);
    EXPECT_EQ(uri.find_first_of(" #?\\\x83"), std::string::npos) << uri;
    EXPECT_EQ(LocalPathOfFileUri(uri), path) << uri;
  }
}

}  // namespace
}  // namespace velkaron
