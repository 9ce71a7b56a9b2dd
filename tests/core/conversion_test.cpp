/*
 * Tests exporting captures. ConvertCaptureBytes turns bytes and a name into a BMP or PNG file in
 * memory. ConversionRun converts capture files into an output folder: it picks a free name per
 * run, may delete each source after its output is written, and either replaces or keeps existing
 * files. Failures are checked for kind, problem, values, cause and reason text. FileSystemLacking
 * replaces the process-wide placing calls to mimic file systems without rename-without-replace or
 * hard links, and restores them when it goes away.
 */
#include "core/export/conversion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <set>
#include <thread>

#include "capture_builder.h"
#include "core/capture/capture_file.h"
#include "core/export/bmp_file.h"
#include "core/system/placing.h"
#include "png_reader.h"
#include "system_kind.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::TempFolder;

// A 16-bit 8 x 12 capture whose bottom 4 rows are the strip.
Bytes StripBelowStream() {
  // With strip_size 4 the bottom tile row is the strip. screen_only keeps 8 x 8, and a frame
  // around that adds one pixel on each side, making 10 x 10.
  return fixtures::EncodePicture(
      fixtures::TestCard(8, 12),
      {.bits_per_pixel = 16, .tile_width = 8, .tile_height = 4, .strip_size = 4});
}

TEST(Conversion, InMemoryAndOnFilesGiveTheSameFileForEveryOption) {
  const Bytes stream = StripBelowStream();
  const Rgb red{255, 0, 0};
  struct Case {
    ConversionOptions options;
    int width, height;
  };
  // A frame inside keeps 8 x 12, while a frame around the 8 x 8 screen gives 10 x 10.
  const Case cases[] = {
      {{}, 8, 12},
      {{.screen_only = true}, 8, 8},
      {{.frame = FrameMode::kInside, .frame_colour = red}, 8, 12},
      {{.screen_only = true, .frame = FrameMode::kAround, .frame_colour = red}, 10, 10},
      {{.screen_only = true, .format = OutputFormat::kPng}, 8, 8},
  };
  TempFolder dir;
  fixtures::WriteBytes(dir / "x.bsv", stream);
  // 50-byte records spread the stream over many database records, so the database path must join
  // them into the same bytes as the bare stream.
  fixtures::WriteBytes(dir / "x.pdb", fixtures::WrapAsPdb(stream, {.record_size = 50}));
  for (const Case& c : cases) {
    const MemoryConversion bsv = ConvertCaptureBytes(stream, "x.bsv", c.options);
    ASSERT_TRUE(bsv.status.ok()) << bsv.status.reason();
    const MemoryConversion pdb =
        ConvertCaptureBytes(fixtures::ReadBytes(dir / "x.pdb"), "x.PDB", c.options);
    EXPECT_EQ(pdb.file, bsv.file);

    TempFolder out;
    // A fresh output folder per case, with deletion off, so the source x.pdb survives for the next
    // case.
    ConversionRun run(out.path().generic_string(), c.options, false);
    const FileConversion file = run.Convert(dir / "x.pdb");
    ASSERT_TRUE(file.status.ok()) << file.status.reason();
    EXPECT_EQ(file.target, out / ("x" + OutputExtension(c.options.format)));
    EXPECT_EQ(fixtures::ReadBytes(file.target), bsv.file);
    // The capture comes back as loaded and cut, never framed.
    EXPECT_EQ(file.capture.picture.Height(), c.options.screen_only ? 8 : 12);

    Bitmap written;
    if (c.options.format == OutputFormat::kPng) {
      const fixtures::DecodedPng png = fixtures::DecodePng(bsv.file);
      ASSERT_EQ(png.reason, "");
      written = png.picture;
    } else {
      // 54 bytes are the BMP file header (14) and info header (40); width and height are
      // little-endian at offsets 18 and 22.
      ASSERT_GE(bsv.file.size(), 54u);
      const auto le32 = [&](std::size_t at) {
        return bsv.file[at] | (bsv.file[at + 1] << 8) | (bsv.file[at + 2] << 16);
      };
      // A bitmap of that size is made only so its width and height can be compared below.
      ASSERT_TRUE(Bitmap::Make(le32(18), le32(22), written).ok());
    }
    EXPECT_EQ(written.Width(), c.width);
    EXPECT_EQ(written.Height(), c.height);
  }
}

TEST(Conversion, PngHoldsThePixelsOfTheBmpAndIsNamedLikeIt) {
  const Bytes stream = StripBelowStream();
  TempFolder dir;
  fixtures::WriteBytes(dir / "x.bsv", stream);
  fixtures::WriteBytes(dir / "x.pdb", fixtures::WrapAsPdb(stream, {.record_size = 50}));
  const Rgb red{255, 0, 0};
  // One plain case and one framed, cropped case, each written first as BMP and then as PNG.
  for (ConversionOptions options :
       {ConversionOptions{},
        ConversionOptions{.screen_only = true, .frame = FrameMode::kAround, .frame_colour = red}}) {
    const Bytes bmp = ConvertCaptureBytes(stream, "x.bsv", options).file;
    options.format = OutputFormat::kPng;
    const MemoryConversion memory = ConvertCaptureBytes(stream, "x.bsv", options);
    ASSERT_TRUE(memory.status.ok()) << memory.status.reason();
    const fixtures::DecodedPng png = fixtures::DecodePng(memory.file);
    ASSERT_EQ(png.reason, "");
    // Re-encoding the decoded PNG as BMP must give the BMP file exactly, so both formats carry the
    // same pixels.
    EXPECT_EQ(EncodeBmp(png.picture), bmp);

    TempFolder out;
    ConversionRun run(out.path().generic_string(), options, false);
    for (const char* name : {"x.PNG", "x (2).PNG"}) {
      // The first name converts x.pdb and the second x.bsv (name[1] is the space in "x (2)"). Both
      // share the stem "x", so the second gets "(2)".
      const FileConversion file = run.Convert(dir / (name[1] == ' ' ? "x.bsv" : "x.pdb"));
      ASSERT_TRUE(file.status.ok()) << file.status.reason();
      EXPECT_EQ(file.target, out / name);
      EXPECT_EQ(fixtures::ReadBytes(file.target), memory.file) << name;
    }
  }
}

// Good and broken captures in one table: each failure's kind, problem,
// values and the English reason made of them.
TEST(Conversion, FailuresCarryTheirKindAndValues) {
  const Bytes good = StripBelowStream();
  const auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  // One tile 32767 pixels wide and one row high. A frame around it makes 32769 x 3, two past the
  // 32767-per-side limit.
  const Bytes wide = fixtures::BuildPictureStream({.tile_width = 32767,
                                                   .tile_height = 1,
                                                   .tiles_across = 1,
                                                   .tiles_down = 1,
                                                   .bits_per_pixel = 8,
                                                   .tiles = {fixtures::TileDesc{.row_count = 1}}});
  struct Case {
    const char* what;
    Bytes bytes;
    std::string name;
    ConversionOptions options;
    FailureKind kind;
    Problem problem;
    FailureValues values;
    const char* reason;
  };
  // In "negative width", byte 4 becomes 0x80, turning the big-endian tile width 8 into 0x8008,
  // which is -32760 when read signed. In "tile magic", 16 + 16 + 64 skips the stream header, the
  // first tile's header and its 8 x 4 x 2 bytes of pixels, and +1 hits the second tile's magic.
  const std::vector<Case> cases = {
      {"good", good, "x.bsv", {}, FailureKind::kNone, Problem::kNone, {}, ""},
      {"no BD",
       with([](Bytes& b) { b[0] = 'X'; }),
       "x.bsv",
       {},
       FailureKind::kDamaged,
       Problem::kNoPictureMagic,
       {},
       "no BD header"},
      {"empty", {}, "x.bsv", {}, FailureKind::kEmpty, Problem::kEmptyFile, {}, "empty file"},
      {"tile magic",
       with([](Bytes& b) { b[16 + 16 + 64 + 1] = 'X'; }),
       "x.bsv",
       {},
       FailureKind::kDamaged,
       Problem::kNoTileMagic,
       {.tile = 2},
       "tile 2 has no BH header"},
      {"negative width",
       with([](Bytes& b) { b[4] = 0x80; }),
       "x.bsv",
       {},
       FailureKind::kDamaged,
       Problem::kNegativeField,
       {.first = -32760, .name = "tile width"},
       "negative tile width -32760"},
      {"frame around too wide",
       wide,
       "x.bsv",
       {.frame = FrameMode::kAround},
       FailureKind::kFrame,
       Problem::kPictureTooWide,
       {.first = 32769, .second = 3, .limit = 32767},
       "picture too large: 32769 × 3 pixels (at most 32767 per side)"},
      {"PNG of nothing",
       fixtures::BuildPictureStream({.tile_width = 4, .tile_height = 4}),
       "x.bsv",
       {.format = OutputFormat::kPng},
       FailureKind::kWrite,
       Problem::kPngEmptyPicture,
       {},
       "a picture without pixels cannot be a PNG"},
  };
  for (const Case& c : cases) {
    const Status s = ConvertCaptureBytes(c.bytes, c.name, c.options).status;
    EXPECT_EQ(s.kind(), c.kind) << c.what;
    EXPECT_EQ(s.problem(), c.problem) << c.what;
    EXPECT_EQ(s.values().first, c.values.first) << c.what;
    EXPECT_EQ(s.values().second, c.values.second) << c.what;
    EXPECT_EQ(s.values().limit, c.values.limit) << c.what;
    EXPECT_EQ(s.values().tile, c.values.tile) << c.what;
    EXPECT_EQ(s.values().name, c.values.name) << c.what;
    EXPECT_EQ(s.reason(), c.reason) << c.what;
  }

  // A database whose records stop early fails with the picture's problem
  // and carries the record problem that caused it.
  const Bytes cut = fixtures::WrapAsPdb(good, {.record_size = 50, .broken_block = 2});
  // broken_block 2 is the third record, since 0 is "record 1" elsewhere. The picture fails because
  // tile 2 lies beyond the short stream, and the record problem is kept as the cause.
  const Status s = ConvertCaptureBytes(cut, "x.pdb", {}).status;
  EXPECT_EQ(s.kind(), FailureKind::kDamaged);
  EXPECT_EQ(s.problem(), Problem::kTileBeyondStream);
  EXPECT_EQ(s.cause(), Problem::kNoDataBlock);
  EXPECT_EQ(s.cause_record(), 3);
  EXPECT_EQ(s.reason(), "tile 2 lies beyond the stream (record 3 has no DBLK block)");

  TempFolder dir;
  fixtures::WriteBytes(dir / "x.bsv", good);
  // The output folder is two levels deep and missing. The run does not create it, so the write
  // fails with the system's errno, after the capture loaded.
  ConversionRun missing_folder((dir.path() / "none" / "deeper").string(), {}, true);
  const FileConversion unwritten = missing_folder.Convert(dir / "x.bsv");
  EXPECT_EQ(unwritten.status.kind(), FailureKind::kWrite);
  EXPECT_EQ(unwritten.status.problem(), Problem::kCannotCreate);
  EXPECT_NE(unwritten.status.values().system_error, 0);
  EXPECT_EQ(unwritten.status.reason(), "cannot create the file: No such file or directory");
  EXPECT_TRUE(unwritten.loaded);
  // Nothing was written, so the source stays despite the delete option.
  EXPECT_TRUE(fs::exists(dir / "x.bsv"));
  // A missing source fails as unreadable, before any writing.
  const FileConversion missing = missing_folder.Convert(dir / "y.bsv");
  EXPECT_EQ(missing.status.kind(), FailureKind::kUnreadable);
  EXPECT_EQ(missing.status.problem(), Problem::kNoSuchFile);
}

// A capture that fails to be written leaves its name free: the next capture
// of the same stem takes it.
TEST(Conversion, AFailedWriteLeavesItsNameToTheNextCapture) {
  TempFolder dir;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  // A capture too wide to frame around, so its conversion fails with a frame error.
  fixtures::WriteBytes(dir / "a/shot.bsv",
                       fixtures::BuildPictureStream({.tile_width = 32767,
                                                     .tile_height = 1,
                                                     .tiles_across = 1,
                                                     .tiles_down = 1,
                                                     .bits_per_pixel = 8,
                                                     .tiles = {fixtures::TileDesc{}}}));
  fixtures::WriteBytes(dir / "b/shot.bsv", StripBelowStream());
  TempFolder out;
  ConversionRun run(out.path().generic_string(), {.frame = FrameMode::kAround}, false);
  EXPECT_EQ(run.Convert(dir / "a/shot.bsv").status.kind(), FailureKind::kFrame);
  const FileConversion second = run.Convert(dir / "b/shot.bsv");
  ASSERT_TRUE(second.status.ok()) << second.status.reason();
  // The name the failed capture would have had, "shot.BMP", is free and goes to the next capture
  // of that stem.
  EXPECT_EQ(second.target, out / "shot.BMP");
}

TEST(Conversion, ARunNeverWritesOneNameTwiceAndDeletesOnlyAfterAWrite) {
  const Bytes stream = StripBelowStream();
  TempFolder dir;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  fixtures::WriteBytes(dir / "a/shot.bsv", stream);
  fixtures::WriteBytes(dir / "b/SHOT.pdb", fixtures::WrapAsPdb(stream));
  fixtures::WriteBytes(dir / "b/shot.bsv", stream);
  TempFolder out;
  // A trailing slash on the folder changes nothing in the targets. Deletion is on, so each source
  // goes once its output is written.
  ConversionRun run(out.path().generic_string() + "/", {}, true);
  EXPECT_EQ(run.Convert(dir / "a/shot.bsv").target, out / "shot.BMP");
  // Stems clash regardless of case: "SHOT" after "shot" gets "(2)", yet keeps its own case.
  EXPECT_EQ(run.Convert(dir / "b/SHOT.pdb").target, out / "SHOT (2).BMP");
  EXPECT_EQ(run.Convert(dir / "b/shot.bsv").target, out / "shot (3).BMP");
  EXPECT_FALSE(fs::exists(dir / "a/shot.bsv"));
  EXPECT_FALSE(fs::exists(dir / "b/SHOT.pdb"));
}

// A run that keeps existing files passes over every name that something
// has, on disk or from this run, and leaves what was there as it was.
TEST(Conversion, ARunThatKeepsExistingFilesTakesTheNextFreeName) {
  const Bytes stream = StripBelowStream();
  TempFolder dir;
  fixtures::WriteBytes(dir / "shot.bsv", stream);
  TempFolder out;
  fixtures::WriteBytes(out / "shot.BMP", {9});
  // A folder holds "shot (2).BMP", so that name is taken although no file is there.
  fs::create_directory(out.path() / "shot (2).BMP");
  // A link to nothing is taken too (a plain file where there are none).
  if (fixtures::kWindows)
    fixtures::WriteBytes(out / "shot (4).BMP", {4});
  else
    fs::create_symlink("nowhere", out.path() / "shot (4).BMP");
  // kKeep skips shot.BMP (a file), "(2)" (a folder) and "(4)" (a dangling link), leaving "(3)" and
  // "(5)" for the two conversions.
  ConversionRun run(out.path().generic_string(), {}, false, ExistingFiles::kKeep);
  const Bytes expected = ConvertCaptureBytes(stream, "shot.bsv", {}).file;
  for (const char* name : {"shot (3).BMP", "shot (5).BMP"}) {
    const FileConversion file = run.Convert(dir / "shot.bsv");
    ASSERT_TRUE(file.status.ok()) << file.status.reason();
    EXPECT_EQ(file.target, out / name);
    EXPECT_EQ(fixtures::ReadBytes(out / name), expected);
  }
  EXPECT_EQ(fixtures::ReadBytes(out / "shot.BMP"), Bytes{9});
  // The link is still there and was not followed, so nothing was created at its target.
  EXPECT_TRUE(fs::exists(fs::symlink_status(out.path() / "shot (4).BMP")));
  EXPECT_FALSE(fs::exists(out.path() / "nowhere"));
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(out.path())) entries += !entry.path().empty();
  // The five entries are shot.BMP, "(2)", "(3)", "(4)" and "(5)".
  EXPECT_EQ(entries, 5u);  // no temporary file left
}

// A capture whose name is its output's (taken by its content) is neither
// written over nor, with the delete option, deleted with its output.
TEST(Conversion, ACaptureNamedLikeItsOutputIsNeverWrittenOver) {
  const Bytes stream = StripBelowStream();
  const Bytes expected = ConvertCaptureBytes(stream, "shot.bsv", {}).file;
  for (const ExistingFiles existing : {ExistingFiles::kReplace, ExistingFiles::kKeep}) {
    TempFolder dir;
    // A capture stream stored under its own output name. Replacing would destroy the source before
    // it is read, so both modes move on to "(2)". The source is then deleted, because an output
    // was written.
    fixtures::WriteBytes(dir / "shot.BMP", stream);
    ConversionRun run(dir.path().generic_string(), {}, true, existing);
    const FileConversion file = run.Convert(dir / "shot.BMP");
    ASSERT_TRUE(file.status.ok()) << file.status.reason();
    EXPECT_EQ(file.target, dir / "shot (2).BMP");
    EXPECT_EQ(fixtures::ReadBytes(dir / "shot (2).BMP"), expected);
    EXPECT_FALSE(fs::exists(dir / "shot.BMP"));
  }
}

// The placing calls of a file system that lacks some: no rename that
// replaces nothing (EINVAL), no hard links (EPERM), or a rename that fails
// (EIO). Counts the calls that went through to the system.
class FileSystemLacking {
 public:
  // kNoReplace refuses only the no-replace rename. kNoReplaceNorLinks also refuses hard links.
  // kEveryRename refuses links and makes every plain rename fail with EIO.
  enum Lack { kNothing, kNoReplace, kNoReplaceNorLinks, kEveryRename };
  // Saves the active calls for the destructor and resets the counters, which are shared by every
  // instance, so two instances must never be alive at once.
  explicit FileSystemLacking(Lack lack) : saved_(ActivePlacingCalls()) {
    PlacingCalls& calls = ActivePlacingCalls();
    links = reservations = 0;
    // Any lack but kNothing refuses the no-replace rename with EINVAL, as the file systems named
    // above do.
    if (lack != kNothing) calls.rename_no_replace = [](const char*, const char*) { return EINVAL; };
    // The link and reserve calls are wrapped so they count each use and then forward to the real
    // system calls. The counters are static atomics because the lambdas capture nothing and run on
    // several threads.
    calls.link = [](const char* from, const char* to) {
      ++links;
      return SystemPlacingCalls().link(from, to);
    };
    // Links are refused with EPERM only in the last two lacks, replacing the counting wrapper, so
    // links stays 0 there.
    if (lack == kNoReplaceNorLinks || lack == kEveryRename) {
      calls.link = [](const char*, const char*) { return EPERM; };
    }
    calls.reserve = [](const char* to) {
      ++reservations;
      return SystemPlacingCalls().reserve(to);
    };
    if (lack == kEveryRename) calls.rename = [](const char*, const char*) { return EIO; };
  }
  ~FileSystemLacking() { ActivePlacingCalls() = saved_; }

  static inline std::atomic<int> links{0};
  static inline std::atomic<int> reservations{0};

 private:
  PlacingCalls saved_;
};

// Counts every entry in a folder, files, folders and links alike.
std::size_t EntriesIn(const fs::path& folder) {
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) entries += !entry.path().empty();
  return entries;
}

// Where the rename that replaces nothing is refused, a hard link takes the
// name; where links are refused too, an exclusive reservation does. Either
// way a name that is taken stays as it was, and no temporary file or
// reservation is left, also when the last step fails.
TEST(Conversion, KeepingExistingFilesWorksWithoutNoReplaceOrLinks) {
  const Bytes stream = StripBelowStream();
  const Bytes expected = ConvertCaptureBytes(stream, "shot.bsv", {}).file;
  using L = FileSystemLacking;
  // Each pass writes two outputs next to an existing shot.BMP, which must survive untouched.
  for (const L::Lack lack : {L::kNothing, L::kNoReplace, L::kNoReplaceNorLinks}) {
    SCOPED_TRACE(static_cast<int>(lack));
    TempFolder dir, out;
    fixtures::WriteBytes(dir / "shot.bsv", stream);
    fixtures::WriteBytes(out / "shot.BMP", {9});
    L file_system(lack);
    ConversionRun run(out.path().generic_string(), {}, false, ExistingFiles::kKeep);
    for (const char* name : {"shot (2).BMP", "shot (3).BMP"}) {
      const FileConversion file = run.Convert(dir / "shot.bsv");
      ASSERT_TRUE(file.status.ok()) << file.status.reason();
      EXPECT_EQ(file.target, out / name);
      EXPECT_EQ(fixtures::ReadBytes(out / name), expected);
    }
    EXPECT_EQ(fixtures::ReadBytes(out / "shot.BMP"), Bytes{9});
    EXPECT_EQ(EntriesIn(out.path()), 3u);
    // Each lack uses only its own fallback: links are counted only when no-replace rename is
    // refused, and reservations only when links are refused as well.
    EXPECT_EQ(L::links.load(), lack == L::kNoReplace ? 4 : 0);  // two names were taken
    EXPECT_EQ(L::reservations.load(), lack == L::kNoReplaceNorLinks ? 4 : 0);
  }
  TempFolder dir, out;
  fixtures::WriteBytes(dir / "shot.bsv", stream);
  // With every rename failing, the output cannot be put in place. The folder must end empty,
  // without a temporary file or reservation, and the source is kept although deletion is on.
  L file_system(L::kEveryRename);
  ConversionRun run(out.path().generic_string(), {}, true, ExistingFiles::kKeep);
  const FileConversion file = run.Convert(dir / "shot.bsv");
  EXPECT_EQ(file.status.problem(), Problem::kCannotPlace);
  EXPECT_EQ(file.status.reason(), "cannot put the file in place: Input/output error");
  EXPECT_EQ(EntriesIn(out.path()), 0u);
  EXPECT_TRUE(fs::exists(dir / "shot.bsv"));
}

// Runs that keep existing files, at once in one folder, each get names of
// their own: nothing is written over, however the names are taken.
TEST(Conversion, RunsKeepingExistingFilesAtOnceLoseNothing) {
  using L = FileSystemLacking;
  // Windows never reserves (its rename that replaces nothing works on every
  // file system it writes), and under Wine a reservation being replaced
  // while other writers look at its name answers "access denied".
  std::vector<L::Lack> lacks = {L::kNothing, L::kNoReplace};
  // Reservations, the kNoReplaceNorLinks path, are tested only off Windows.
  if (!fixtures::kWindows) lacks.push_back(L::kNoReplaceNorLinks);
  for (const L::Lack lack : lacks) {
    SCOPED_TRACE(static_cast<int>(lack));
    L file_system(lack);
    // Eight runs at once, each converting its own capture 25 times into one shared folder, 200
    // files in all.
    constexpr int kRuns = 8, kCaptures = 25;
    TempFolder dir;
    std::vector<Bytes> expected;
    for (int r = 0; r < kRuns; ++r) {
      Bitmap card = fixtures::TestCard(16, 16);
      // Pixel (0, 0) carries the run number, so every run's output bytes differ and a file taken
      // over by another run shows.
      card.SetPixel(0, 0, {static_cast<std::uint8_t>(r), 0, 0});
      const Bytes stream = fixtures::EncodePicture(card, {.tile_width = 16, .tile_height = 16});
      fs::create_directory(dir.path() / ("in" + std::to_string(r)));
      fixtures::WriteBytes(dir / ("in" + std::to_string(r) + "/shot.bsv"), stream);
      expected.push_back(ConvertCaptureBytes(stream, "shot.bsv", {}).file);
    }
    TempFolder out;
    std::vector<std::thread> runs;
    for (int r = 0; r < kRuns; ++r) {
      runs.emplace_back([&, r] {
        ConversionRun run(out.path().generic_string(), {}, false, ExistingFiles::kKeep);
        for (int i = 0; i < kCaptures; ++i) {
          const FileConversion file = run.Convert(dir / ("in" + std::to_string(r) + "/shot.bsv"));
          // The file is read right after its conversion, so another run writing over it in the
          // meantime fails here.
          if (!file.status || fixtures::ReadBytes(file.target) != expected[r]) {
            ADD_FAILURE() << "run " << r << ": " << file.target << " " << file.status.reason();
          }
        }
      });
    }
    for (std::thread& run : runs) run.join();
    // Gathers the contents of every file left in the folder.
    std::multiset<Bytes> written;
    for (const auto& entry : fs::directory_iterator(out.path())) {
      written.insert(fixtures::ReadBytes(entry.path().generic_string()));
    }
    std::multiset<Bytes> wanted;
    for (const Bytes& file : expected) {
      for (int i = 0; i < kCaptures; ++i) wanted.insert(file);
    }
    // Must be exactly 25 copies of each run's output. One lost or overwritten file changes the
    // multiset.
    EXPECT_TRUE(written == wanted) << written.size() << " files";
  }
}

}  // namespace
}  // namespace velkaron
