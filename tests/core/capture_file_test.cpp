/*
 * Tests how captures are recognised and loaded. CaptureKindOf picks a parser from the file name
 * alone, LoadCapture reads a bare stream or a Palm database into a Bitmap plus a flags byte and an
 * extent, and IsPicturePdb and IsPictureBsv look for the content marks of each kind. Every test
 * builds its files with the fixtures' picture encoder and PDB wrapper in a temporary folder. A
 * loaded picture is compared with the same stream decoded directly, and failures are checked both
 * for ok() and for a fragment of their reason.
 */
#include "core/capture/capture_file.h"

#include <gtest/gtest.h>

#include "capture_builder.h"
#include "core/capture/picture_stream.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

using fixtures::Bytes;
using fixtures::PdbDesc;
using fixtures::TempFolder;

// A 32 x 16 16-bit picture: 16 + 2 x (16 + 512) = 1072 stream bytes.
Bytes SmallStream() {
  // The database tests rely on this exact size: a record_size of 536 splits these 1072 bytes into
  // exactly two records, and 4 splits them into 268.
  return fixtures::EncodePicture(fixtures::TestCard(32, 16),
                                 {.bits_per_pixel = 16, .tile_width = 16, .tile_height = 16});
}

// Collects LoadCapture's three outputs. flags and extent start at 0xEE and -1 rather than zero, so
// a load that writes 0 into them shows.
struct Loaded {
  Status status = Status::Ok();
  Bitmap picture;
  std::uint8_t flags = 0xEE;
  std::int32_t extent = -1;
};

Loaded Load(const std::string& path) {
  Loaded l;
  l.status = LoadCapture(path, l.picture, l.flags, l.extent);
  return l;
}

// The reference picture: the stream decoded in memory with no file or database in between. A
// failed decode records a test failure but still returns the bitmap.
Bitmap Decoded(Bytes stream) {
  Bitmap picture;
  std::uint8_t flags;
  std::int32_t extent;
  EXPECT_TRUE(DecodePicture(stream, picture, flags, extent).ok());
  return picture;
}

// Only the extension of the last path component counts, whatever its case, and a name that is just
// ".bsv" counts too. A folder called x.bsv, a .bsv.pdb name, ".bsvx" and no extension all fall to
// the database kind, because anything that is not a bare stream is read as a database.
TEST(CaptureKindOf, OnlyBsvNamesAreBareStreams) {
  for (const char* name : {"a.bsv", "a.Bsv", "/x/a.BSV", ".bsv"}) {
    EXPECT_EQ(CaptureKindOf(name), CaptureKind::kBareStream) << name;
  }
  for (const char* name : {"a.pdb", "a.dat", "a", "/x.bsv/a", "a.bsv.pdb", "a.bsvx"}) {
    EXPECT_EQ(CaptureKindOf(name), CaptureKind::kPalmDatabase) << name;
  }
}

// The name alone decides the parser. e.pdb holding a valid stream and f.bsv holding a valid
// database both fail, while ".dat" and a name without an extension are parsed as databases.
TEST(LoadCapture, ReadsBothKindsByNameNotContent) {
  TempFolder dir;
  const Bytes stream = SmallStream();
  const Bitmap expected = Decoded(stream);
  // A record_size of 300 spreads the 1072 bytes over four records: 300, 300, 300 and 172.
  const Bytes pdb = fixtures::WrapAsPdb(stream, {.record_size = 300});
  struct Case {
    const char* name;
    const Bytes* bytes;
    bool loads;
  };
  const Case cases[] = {
      {"a.bsv", &stream, true}, {"b.Bsv", &stream, true}, {"c.pdb", &pdb, true},
      {"d.dat", &pdb, true},    {"noext", &pdb, true},    {"e.pdb", &stream, false},
      {"f.bsv", &pdb, false},
  };
  for (const Case& c : cases) {
    fixtures::WriteBytes(dir / c.name, *c.bytes);
    Loaded l = Load(dir / c.name);
    EXPECT_EQ(l.status.ok(), c.loads) << c.name << ": " << l.status.reason();
    if (c.loads) {
      EXPECT_TRUE(l.picture == expected) << c.name;
    }
  }
}

TEST(LoadCapture, DatabaseLayouts) {
  const Bytes stream = SmallStream();  // 1072 bytes
  // The stream plus 100 zero bytes. With record sizes {1072, 100}, the first record holds the
  // whole picture and the second holds only padding, so losing or breaking the second record costs
  // no pixels.
  const Bytes padded = [&] {
    Bytes b = stream;
    b.resize(b.size() + 100, 0);
    return b;
  }();
  struct Case {
    const char* name;
    Bytes file;
    bool loads;
    const char* reason;
  };
  // Each case gives whether it loads and a fragment that the reason must contain. The "picture
  // cut" case splits 1072 as 600 + 472, so the lost second record held part of the picture.
  const std::vector<Case> cases = {
      // Without the two bytes after the list the last payload no longer fits;
      // the picture lies wholly in the first record, so it still loads.
      {"last record lost, picture whole",
       fixtures::WrapAsPdb(padded, {.record_sizes = {1072, 100}, .two_bytes_after_list = false}),
       true, ""},
      {"last record lost, picture cut",
       fixtures::WrapAsPdb(stream, {.record_sizes = {600, 472}, .two_bytes_after_list = false}),
       false, "record 2 does not fit the stream"},
      {"second record not a block",
       fixtures::WrapAsPdb(padded, {.record_sizes = {1072, 100}, .broken_block = 1}), true, ""},
      {"first record not a block", fixtures::WrapAsPdb(stream, {.broken_block = 0}), false,
       "record 1 has no DBLK block"},
      {"application info",
       fixtures::WrapAsPdb(stream, {.record_size = 100, .app_info = Bytes(64, 1)}), true, ""},
      // 268 records: the big-endian count 01 0C, read whole.
      {"more than 255 records", fixtures::WrapAsPdb(stream, {.record_size = 4}), true, ""},
      {"no records", fixtures::WrapAsPdb({}, {}), false, "too small"},
      {"records missing from the list",
       fixtures::WrapAsPdb(stream, {.record_size = 2000, .forced_record_count = 3}), false, ""},
      {"shorter than a header", Bytes(79, 0), false, "shorter than its header"},
      {"empty", Bytes{}, false, ""},
  };
  // Every case reuses one .pdb path, which keeps the database parser in use; each write replaces
  // the file from the previous case.
  TempFolder dir;
  for (const Case& c : cases) {
    const std::string path = dir / "capture.pdb";
    fixtures::WriteBytes(path, c.file);
    Loaded l = Load(path);
    EXPECT_EQ(l.status.ok(), c.loads) << c.name << ": " << l.status.reason();
    // An empty fragment is found at position 0 of any reason, so the cases with "" check only
    // whether the load succeeded.
    EXPECT_NE(l.status.reason().find(c.reason), std::string::npos)
        << c.name << ": " << l.status.reason();
  }
}

// 536-byte records turn the 1072-byte stream into exactly two records whose blocks end flush with
// the data.
TEST(LoadCapture, PayloadMayFillTheBufferExactlyButNotOneMore) {
  TempFolder dir;
  const Bytes stream = SmallStream();
  Bytes exact = fixtures::WrapAsPdb(stream, {.record_size = 536});
  fixtures::WriteBytes(dir / "exact.pdb", exact);
  EXPECT_TRUE(Load(dir / "exact.pdb").status.ok());
  // Claim one byte more for the last block than the room left.
  Bytes over = exact;
  // The last record's 536 payload bytes end the file, so its 8-byte block header starts 544 bytes
  // before the end. Raising its byte 7 by one makes the block claim one byte more than the file
  // holds.
  const std::size_t last_block = over.size() - 536 - 8;
  over[last_block + 7] += 1;
  fixtures::WriteBytes(dir / "over.pdb", over);
  Loaded l = Load(dir / "over.pdb");
  EXPECT_FALSE(l.status.ok());
  EXPECT_NE(l.status.reason().find("record 2 does not fit"), std::string::npos)
      << l.status.reason();
}

// a.bsv is a good 16-bit capture with layout flags 1 and a strip of 4. b.bsv has a valid header
// with flags 0 and a strip of 2, but its second tile is broken. c.bsv holds just "BD", and
// missing.pdb does not exist. Together they show which outputs a failed load touches.
TEST(LoadCapture, FailureKeepsThePreviousPictureAndResetsFacts) {
  TempFolder dir;
  const Bitmap card = fixtures::TestCard(32, 16);
  fixtures::WriteBytes(dir / "a.bsv", fixtures::EncodePicture(card, {.bits_per_pixel = 16,
                                                                     .tile_width = 16,
                                                                     .tile_height = 16,
                                                                     .layout_flags = 1,
                                                                     .strip_size = 4}));
  fixtures::PictureDesc broken = fixtures::EncodePictureDesc(card, {.bits_per_pixel = 16,
                                                                    .tile_width = 16,
                                                                    .tile_height = 16,
                                                                    .layout_flags = 0,
                                                                    .strip_size = 2});
  // tiles[1] is the second tile. Its bad magic makes decoding fail only after the header's flags
  // and extent were read, which is why b.bsv reports 0 and 14 while the picture stays that of
  // a.bsv.
  broken.tiles[1].magic = {'X', 'X'};
  fixtures::WriteBytes(dir / "b.bsv", fixtures::BuildPictureStream(broken));
  fixtures::WriteBytes(dir / "c.bsv", {'B', 'D'});

  Loaded l;
  ASSERT_TRUE(LoadCapture(dir / "a.bsv", l.picture, l.flags, l.extent).ok());
  EXPECT_EQ(l.extent, 28);
  const Bitmap a = l.picture;
  // A broken tile: the header's facts stay.
  EXPECT_FALSE(LoadCapture(dir / "b.bsv", l.picture, l.flags, l.extent).ok());
  EXPECT_TRUE(l.picture == a);
  EXPECT_EQ(l.flags, 0);
  EXPECT_EQ(l.extent, 14);
  // Too short for a header, and a missing file: facts reset to 0.
  for (const char* name : {"c.bsv", "missing.pdb"}) {
    // Set to 9 first, so the checks below prove the failed load wrote 0 instead of leaving the old
    // values.
    l.flags = 9;
    l.extent = 9;
    EXPECT_FALSE(LoadCapture(dir / name, l.picture, l.flags, l.extent).ok());
    EXPECT_TRUE(l.picture == a);
    EXPECT_EQ(l.flags, 0);
    EXPECT_EQ(l.extent, 0);
  }
}

// IsPictureBsv looks only at the start of the file ("BD", two bytes at least). IsPicturePdb needs
// the capture creator and a picture mark in the first record, so neither check accepts the other
// kind.
TEST(CaptureChecks, PdbAndBsvMarks) {
  TempFolder dir;
  const Bytes stream = SmallStream();
  const Bytes pdb = fixtures::WrapAsPdb(stream);
  // 70000 bytes of application info push the first record past 65,536.
  Bytes far_record = fixtures::WrapAsPdb(stream, {.app_info = Bytes(70000, 0)});
  // The first record now lies past 65,536; only the low 16 bits are used,
  // so the check looks for "BD" at (offset mod 65,536) + 8.
  const std::uint32_t offset =
      (far_record[78] << 24) | (far_record[79] << 16) | (far_record[80] << 8) | far_record[81];
  // The offset was read big-endian from bytes 78 to 81, the first entry of the record list after
  // the 78-byte database header. The assert guards the premise of both "past 64 KiB" cases.
  ASSERT_GE(offset, 65536u);
  Bytes far_marked = far_record;
  // Writes "BD" where a check that keeps only the low 16 bits of the offset would look. The
  // offset's low 16 bits are the offset minus 65,536.
  far_marked[(offset & 0xFFFF) + 8] = 'B';
  far_marked[(offset & 0xFFFF) + 9] = 'D';
  struct Case {
    const char* name;
    Bytes bytes;
    bool pdb;
    bool bsv;
  };
  const std::vector<Case> cases = {
      {"capture database", pdb, true, false},
      {"other creator", fixtures::WrapAsPdb(stream, {.creator = {'a', 'b', 'c', 'd'}}), false,
       false},
      {"first record not a picture", fixtures::WrapAsPdb(Bytes(100, 7)), false, false},
      {"first record past 64 KiB", far_record, false, false},
      {"first record past 64 KiB, marked at the low offset", far_marked, true, false},
      {"bare stream", stream, false, true},
      {"just BD", Bytes{'B', 'D'}, false, true},
      {"one byte", Bytes{'B'}, false, false},
      {"empty", Bytes{}, false, false},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "f";
    fixtures::WriteBytes(path, c.bytes);
    EXPECT_EQ(IsPicturePdb(path), c.pdb) << c.name;
    EXPECT_EQ(IsPictureBsv(path), c.bsv) << c.name;
  }
  // A missing file and a folder path are both "no capture" to both checks, with no error.
  EXPECT_FALSE(IsPicturePdb(dir / "missing"));
  EXPECT_FALSE(IsPictureBsv(dir.path().generic_string()));
}

}  // namespace
}  // namespace velkaron
