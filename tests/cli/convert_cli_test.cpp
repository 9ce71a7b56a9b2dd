/*
 * Drives the velkaron-convert program from outside, through a shell or through fork and exec, and
 * checks its output files, report lines, messages and exit statuses. Convert builds one shell
 * command from optional setup text, a cd into a TempFolder, an optional runner prefix such as a
 * Refusing wrapper, and the quoted converter with its arguments, then gathers the status and both
 * streams through two hidden files that it deletes afterwards. Expected and ConvertCaptureBytes
 * produce reference bytes with the core's own functions, so the command line's files are compared
 * byte for byte against them. StartConverter and ReadLines serve the tests that must act on a
 * converter while it is still running.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "capture_builder.h"
#include "core/capture/capture_file.h"
#include "core/export/bmp_file.h"
#include "core/export/conversion.h"
#include "core/export/render.h"
#include "png_reader.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;
using fixtures::TempFolder;

// status stays -1 unless the shell ended normally; a shell killed by a signal also reports -1.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Wraps s in single quotes for a POSIX shell, where nothing inside is special except the quote
// itself.
std::string Quote(const std::string& s) {
  std::string q(1, '\'');
  for (char c : s) {
    if (c == '\'') {
      // Each quote closes the quoting, adds an escaped quote and reopens it, so "it's" becomes
      // 'it'\''s'.
      q += "'\\''";
    } else {
      q += c;
    }
  }
  q += '\'';
  return q;
}

// Gives the whole file as text; a file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The converter run with these system calls refused (velkaron-refuse-calls).
std::string Refusing(const std::string& calls) {
  // The trailing space lets the result stand directly before the converter's quoted path, as a
  // runner of Convert.
  return Quote(VELKARON_REFUSE_CALLS_PATH) + " " + calls + " ";
}

// Runs the converter in folder cwd with the given arguments; setup is shell
// text run first, in the same shell, and runner a command that runs it.
RunResult Convert(const TempFolder& cwd, const std::vector<std::string>& args,
                  const std::string& setup = "", const std::string& runner = "") {
  // setup comes first and has no separator added, so it must end in its own "; " or "&& ".
  std::string command = setup;
  command += "cd ";
  command += Quote(cwd.path().string());
  command += " && ";
  // runner is pasted in front of the converter's path, so it is a command prefix such as "sh -c
  // '...' sh ", whose "$@" then holds the converter and its arguments.
  command += runner;
  command += Quote(VELKARON_CONVERT_PATH);
  for (const std::string& a : args) {
    command += ' ';
    command += Quote(a);
  }
  // Both streams go to files in cwd itself, named with a leading dot; the tests that list folders
  // never look at cwd's own regular files, except NoInputOfTheRunIsWrittenOver, which runs none of
  // these names through it because Convert removes them before returning.
  const std::string out = cwd / ".out", err = cwd / ".err";
  command += " >";
  command += Quote(out);
  command += " 2>";
  command += Quote(err);
  RunResult r;
  const int raw = std::system(command.c_str());
  // WEXITSTATUS is read only after WIFEXITED, since a signal death or a failed shell has no exit
  // code to read.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

// A 16-bit capture stream of the test card in 16 x 16 tiles; the info test shows that strip 16
// with flags 0 means rows below the screen, and with flags 3 columns moved to the left edge.
Bytes Stream(int width, int height, std::uint8_t flags = 0, std::uint8_t strip = 0) {
  return fixtures::EncodePicture(fixtures::TestCard(width, height), {.bits_per_pixel = 16,
                                                                     .tile_width = 16,
                                                                     .tile_height = 16,
                                                                     .layout_flags = flags,
                                                                     .strip_size = strip});
}

// What the core writes for a capture with the given treatment.
Bytes Expected(const std::string& capture, bool cut, int frame, Rgb colour,
               const TempFolder& scratch) {
  // flags and extent are filled by LoadCapture and passed on unchanged to CutToScreenArea.
  Bitmap picture;
  std::uint8_t flags;
  std::int32_t extent;
  // EXPECT rather than ASSERT, because ASSERT needs a void function; a failure here still ends in
  // a byte mismatch in the caller.
  EXPECT_TRUE(LoadCapture(capture, picture, flags, extent).ok());
  if (cut) {
    EXPECT_TRUE(CutToScreenArea(picture, flags, extent).ok());
  }
  if (frame) {
    Bitmap framed;
    EXPECT_TRUE(MakeFramedCopy(picture, frame == 1, colour, framed).ok());
    picture = framed;
  }
  const std::string path = scratch / "expected.bmp";
  EXPECT_TRUE(WriteBmpFile(picture, path).ok());
  return fixtures::ReadBytes(path);
}

// Each option set is checked against the same treatment done through the core, for one database
// and one stream.
TEST(ConvertCli, ConvertsDatabasesAndStreamsIntoTheOutputFolder) {
  TempFolder dir;
  fixtures::WriteBytes(dir / "one.pdb",
                       fixtures::WrapAsPdb(Stream(32, 48, 0, 16), {.record_size = 500}));
  // An upper-case ".BSV" is still taken as a stream, and the output is named ".BMP" in either
  // case.
  fixtures::WriteBytes(dir / "two.BSV", Stream(48, 32, 3, 16));
  struct Case {
    std::vector<std::string> options;
    bool cut;
    int frame;  // 0 none, 1 inside, 2 around
    Rgb colour;
  };
  // The colour matters only when a frame is drawn; cases without one leave it value-initialised,
  // and inside with no --frame-color expects black.
  const Case cases[] = {
      {{}, false, 0, {}},
      {{"--screen-only"}, true, 0, {}},
      {{"--frame", "around", "--frame-color", "FF8000"}, false, 2, {255, 128, 0}},
      {{"--screen-only", "--frame=inside"}, true, 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    // The options come before the outputs and inputs, so the parser must accept "-o" after other
    // options.
    args.insert(args.end(), {"-o", "out", "one.pdb", "two.BSV"});
    const RunResult r = Convert(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2 files converted, 0 failed"), std::string::npos) << r.out;
    for (const char* name : {"one", "two"}) {
      // Rebuilds each input's path from its name, since the two inputs have different extensions.
      const std::string source = dir / (std::string(name) + (name[0] == 'o' ? ".pdb" : ".BSV"));
      EXPECT_EQ(fixtures::ReadBytes(dir / ("out/" + std::string(name) + ".BMP")),
                Expected(source, c.cut, c.frame, c.colour, dir))
          << name;
    }
    // The output folder is removed between cases, so every case starts with free names and nothing
    // is numbered.
    fs::remove_all(dir.path() / "out");
  }
}

// Thirteen inputs: four convert (good.pdb, the Latin-1 name, QVL0008 and db.dat) and nine fail,
// which makes the exit status 1.
TEST(ConvertCli, SkipsWhatIsNotACaptureAndSaysWhy) {
  TempFolder dir;
  fixtures::WriteBytes(dir / "good.pdb", fixtures::WrapAsPdb(Stream(16, 16)));
  fixtures::WriteBytes(dir / "notes.txt", {'h', 'i'});
  fixtures::WriteBytes(dir / "other.pdb",
                       fixtures::WrapAsPdb(Stream(16, 16), {.creator = {'x', 'x', 'x', 'x'}}));
  fixtures::WriteBytes(dir / "plain.bsv", {'n', 'o'});
  fixtures::WriteBytes(dir / "short.bsv", {'B', 'D'});
  fs::create_directory(dir.path() / "folder.pdb");
  ASSERT_EQ(mkfifo((dir / "pipe.PDB").c_str(), 0600), 0);  // never waited on
  fixtures::WriteBytes(dir / "caf\xE9.pdb", fixtures::WrapAsPdb(Stream(16, 16)));
  // Named files without a capture's extension are taken by their content.
  fixtures::WriteBytes(dir / "QVL0008", Stream(16, 16));
  fixtures::WriteBytes(dir / "db.dat", fixtures::WrapAsPdb(Stream(16, 16)));
  fixtures::WriteBytes(dir / "empty.pdb", {});
  fixtures::WriteBytes(dir / "empty.dat", {});
  const RunResult r = Convert(
      dir, {"notes.txt", "good.pdb", "other.pdb", "plain.bsv", "short.bsv", "folder.pdb",
            "gone.pdb", "pipe.PDB", "caf\xE9.pdb", "QVL0008", "db.dat", "empty.pdb", "empty.dat"});
  // Any failed input makes the status 1 even though other files were written.
  EXPECT_EQ(r.status, 1);
  for (const char* line :
       {"notes.txt: not a capture\n", "empty.pdb: empty file\n", "empty.dat: empty file\n",
        "other.pdb: not a capture database", "plain.bsv: not a capture stream",
        "short.bsv: stream shorter than a picture header", "folder.pdb: is a folder",
        "gone.pdb: no such file", "pipe.PDB: not a regular file"}) {
    EXPECT_NE(r.err.find(std::string("velkaron-convert: ") + line), std::string::npos)
        << line << "\n"
        << r.err;
  }
  EXPECT_TRUE(fs::exists(dir.path() / "good.BMP"));
  EXPECT_TRUE(fs::exists(dir.path() / "caf\xE9.BMP"));  // a Latin-1 name is a name
  EXPECT_FALSE(fs::exists(dir.path() / "short.BMP"));
  EXPECT_TRUE(fs::exists(dir.path() / "QVL0008.BMP"));
  EXPECT_TRUE(fs::exists(dir.path() / "db.BMP"));
  // 4 + 9 matches the thirteen arguments, so every input, including the missing one and the pipe,
  // is counted once.
  EXPECT_NE(r.out.find("4 files converted, 9 failed"), std::string::npos) << r.out;
}

// Three captures share the stem "shot" and get "shot", "shot (2)" and "shot (3)" in argument
// order; the stale out/shot.BMP is replaced, not skipped.
TEST(ConvertCli, SameNamesInOneRunAreNumberedAndSourcesDeletedOnlyWhenWritten) {
  TempFolder dir;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  const Bytes first = Stream(16, 16), second = Stream(32, 16), third = Stream(16, 32);
  fixtures::WriteBytes(dir / "a/shot.pdb", fixtures::WrapAsPdb(first));
  fixtures::WriteBytes(dir / "b/shot.pdb", fixtures::WrapAsPdb(second));
  fixtures::WriteBytes(dir / "a/shot.bsv", third);
  fixtures::WriteBytes(dir / "a/bad.bsv", {'B', 'D'});
  fs::create_directories(dir.path() / "out");
  fixtures::WriteBytes(dir / "out/shot.BMP", {9});  // from an earlier run: replaced
  const RunResult r = Convert(
      dir, {"--delete-source", "-oout", "a/shot.pdb", "b/shot.pdb", "a/shot.bsv", "a/bad.bsv"});
  EXPECT_EQ(r.status, 1) << r.err;
  // A 16 x 16 picture has 48-byte rows (16 pixels of 3 bytes, already a multiple of 4), so 54
  // header bytes + 16 rows of 48; the next two are 32 x 16 (96-byte rows) and 16 x 32.
  EXPECT_EQ(fixtures::ReadBytes(dir / "out/shot.BMP").size(), 54u + 16 * 48);
  EXPECT_EQ(fixtures::ReadBytes(dir / "out/shot (2).BMP").size(), 54u + 16 * 96);
  EXPECT_EQ(fixtures::ReadBytes(dir / "out/shot (3).BMP").size(), 54u + 32 * 48);
  EXPECT_FALSE(fs::exists(dir.path() / "a/shot.pdb"));
  EXPECT_FALSE(fs::exists(dir.path() / "b/shot.pdb"));
  EXPECT_FALSE(fs::exists(dir.path() / "a/shot.bsv"));
  EXPECT_TRUE(fs::exists(dir.path() / "a/bad.bsv"));
}

// Every file in a folder by name, its bytes as a string.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = Slurp(entry.path());
  }
  return files;
}

// Run once per output format, since the PNG writer has its own write path.
TEST(ConvertCli, NoClobberKeepsExistingFilesAndNamesTheOneWritten) {
  for (const std::string format : {"bmp", "png"}) {
    const std::string ext = format == "bmp" ? ".BMP" : ".PNG";
    TempFolder dir;
    fs::create_directories(dir.path() / "a");
    fixtures::WriteBytes(dir / "a/shot.pdb", fixtures::WrapAsPdb(Stream(16, 16)));
    fixtures::WriteBytes(dir / "a/shot.bsv", Stream(32, 16));
    // A first run into "lone" gives the reference files: shot.pdb becomes "shot" and shot.bsv
    // "shot (2)".
    const RunResult lone =
        Convert(dir, {"--format", format, "-o", "lone", "a/shot.pdb", "a/shot.bsv"});
    ASSERT_EQ(lone.status, 0) << lone.err;

    // The plain name is a file from before, the next one a folder.
    fs::create_directories(dir.path() / "out" / ("shot (2)" + ext));
    fixtures::WriteBytes(dir / ("out/shot" + ext), {9});
    const RunResult r = Convert(dir, {"-n", "--delete-source", "--format", format, "-o", "out",
                                      "a/shot.pdb", "a/shot.bsv"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With -n the plain name (a file) and "shot (2)" (a folder) are both passed over, so the
    // outputs become "(3)" and "(4)".
    EXPECT_NE(r.out.find("a/shot.pdb -> out/shot (3)" + ext + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("a/shot.bsv -> out/shot (4)" + ext + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(fixtures::ReadBytes(dir / ("out/shot" + ext)), Bytes{9});
    EXPECT_EQ(Slurp(dir / ("out/shot (3)" + ext)), Slurp(dir / ("lone/shot" + ext)));
    EXPECT_EQ(Slurp(dir / ("out/shot (4)" + ext)), Slurp(dir / ("lone/shot (2)" + ext)));
    // Only regular files count, so the "shot (2)" folder is not among the three: shot, shot (3)
    // and shot (4).
    EXPECT_EQ(FolderContents(dir.path() / "out").size(), 3u);  // no temporary file left
    EXPECT_FALSE(fs::exists(dir / "a/shot.pdb"));
    EXPECT_FALSE(fs::exists(dir / "a/shot.bsv"));

    // Without the option the file from before is replaced.
    fixtures::WriteBytes(dir / "b.bsv", Stream(16, 16));
    ASSERT_EQ(Convert(dir, {"--format", format, "-o", "out", "b.bsv"}).status, 0);
    // The rename moves the first output over "shot", so out/b is absent again and the next check
    // sees only what the second plain run wrote.
    fs::rename(dir.path() / ("out/b" + ext), dir.path() / ("out/shot" + ext));
    ASSERT_EQ(Convert(dir, {"--format", format, "-o", "out", "b.bsv"}).status, 0);
    EXPECT_TRUE(fs::exists(dir.path() / ("out/b" + ext)));
  }
}

// Four runs at once into one folder, each with the same five capture names
// (of different pictures): every capture keeps its own file, also where
// the file system has neither a rename that replaces nothing nor hard
// links. Rounds are repeated since a name taken by a check before the
// write, instead of by the write itself, loses a file only when two runs
// meet in between.
TEST(ConvertCli, NoClobberRunsSharingAFolderKeepEveryOutput) {
  // Two stems are databases and the rest streams, so both reading paths take part in the race.
  const char* const names[] = {"QVL0001.PDB", "QVL0002.PDB", "QVL0003.BSV", "QVL0004.PDB",
                               "QVL0005.BSV"};
  TempFolder dir;
  // What each capture gives converted alone, by source path.
  std::map<std::string, std::string> lone;
  const auto make_sources = [&] {
    for (int d = 1; d <= 4; ++d) {
      const std::string folder = "d" + std::to_string(d);
      fs::create_directories(dir.path() / folder);
      for (int i = 0; i < 5; ++i) {
        // One size per name, so that the runs go in step and meet at
        // each name; one pixel tells the folders' pictures apart.
        Bitmap card = fixtures::TestCard(32, 16 + 16 * i);
        // Red of 60, 120, 180 or 240 in the corner pixel marks the folder d1 to d4.
        card.SetPixel(0, 0, {static_cast<std::uint8_t>(60 * d), 0, 0});
        const Bytes stream = fixtures::EncodePicture(
            card, {.bits_per_pixel = 16, .tile_width = 16, .tile_height = 16});
        const std::string name = names[i];
        fixtures::WriteBytes(dir / (folder + "/" + name),
                             name.ends_with(".PDB") ? fixtures::WrapAsPdb(stream) : stream);
      }
    }
  };
  make_sources();
  for (int d = 1; d <= 4; ++d) {
    const std::string folder = "d" + std::to_string(d);
    std::vector<std::string> args = {"-o", "lone/" + folder};
    for (const char* name : names) args.push_back(folder + "/" + name);
    ASSERT_EQ(Convert(dir, args).status, 0);
    for (const char* name : names) {
      // The first seven characters are the stem "QVL000N"; outputs carry ".BMP" whatever the
      // source's extension.
      const std::string stem = std::string(name).substr(0, 7);
      lone[folder + "/" + name] = Slurp(dir / ("lone/" + folder + "/" + stem + ".BMP"));
    }
  }

  const std::string before = "from before";
  struct Placing {
    std::string runner;
    int rounds;
  };
  // Each runner takes away one more way to claim a name without replacing: first none, then
  // no-replace rename, then also hard links.
  for (const Placing& placing : {Placing{"", 10}, Placing{Refusing("rename-noreplace"), 4},
                                 Placing{Refusing("rename-noreplace,link"), 8}}) {
    SCOPED_TRACE(placing.runner);
    for (int round = 0; round < placing.rounds; ++round) {
      fs::remove_all(dir.path() / "out");
      fs::create_directories(dir.path() / "out");
      // A file under the name QVL0002.BMP before any run starts; with -n no run may touch it.
      fixtures::WriteBytes(dir / "out/QVL0002.BMP", Bytes(before.begin(), before.end()));
      make_sources();
      // Each run reports into a file of its own; xargs ends 0 only when
      // every run did.
      const std::string run = "exec " + placing.runner + Quote(VELKARON_CONVERT_PATH) +
                              " -n --delete-source -o out {}/*.PDB {}/*.BSV >{}.log 2>&1";
      const std::string command = "cd " + Quote(dir.path().string()) +
                                  " && printf '%s\\n' d1 d2 d3 d4 | xargs -P4 -I{} sh -c " +
                                  Quote(run);
      // xargs exits 0 only if every one of the four runs exited 0.
      ASSERT_EQ(std::system(command.c_str()), 0) << "round " << round;

      // The file from before is untouched, and the twenty outputs hold the
      // twenty lone conversions, one each, under the names the runs reported.
      std::map<std::string, std::string> outputs = FolderContents(dir.path() / "out");
      EXPECT_EQ(outputs["QVL0002.BMP"], before);
      outputs.erase("QVL0002.BMP");
      EXPECT_EQ(outputs.size(), 20u) << "round " << round;
      // A multiset compare holds for any order of names: the twenty outputs must be exactly the
      // twenty lone results, none lost and none twice.
      std::multiset<std::string> expected, written;
      for (const auto& [source, bytes] : lone) expected.insert(bytes);
      for (const auto& [name, bytes] : outputs) written.insert(bytes);
      EXPECT_TRUE(written == expected) << "round " << round;
      std::size_t reported = 0;
      for (int d = 1; d <= 4; ++d) {
        std::istringstream log(Slurp(dir / ("d" + std::to_string(d) + ".log")));
        for (std::string line; std::getline(log, line);) {
          const std::size_t arrow = line.find(" -> out/");
          if (arrow == std::string::npos) continue;
          // The 8 skipped characters are " -> out/", so target is the bare file name, a key of
          // outputs.
          const std::string source = line.substr(0, arrow), target = line.substr(arrow + 8);
          EXPECT_TRUE(outputs[target] == lone[source]) << "round " << round << ": " << line;
          EXPECT_FALSE(fs::exists(dir / source)) << source;
          ++reported;
        }
      }
      // Twenty reported lines, one per capture, show that each run named every file it wrote.
      EXPECT_EQ(reported, 20u) << "round " << round;
    }
  }
}

// A regular file named "blocker" makes "blocker/out" impossible to create, so nothing is written
// and the source must stay.
TEST(ConvertCli, FailedWritesKeepTheSource) {
  TempFolder dir;
  fixtures::WriteBytes(dir / "shot.pdb", fixtures::WrapAsPdb(Stream(16, 16)));
  fixtures::WriteBytes(dir / "blocker", {1});
  const RunResult r = Convert(dir, {"--delete-source", "-o", "blocker/out", "shot.pdb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("blocker/out: cannot create the output folder"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir.path() / "shot.pdb"));

  // The BMP name is taken by a folder: this capture fails, the source stays.
  fs::create_directory(dir.path() / "shot.BMP");
  // Without -n, a name already taken by a folder makes that capture fail, where -n would have
  // passed over it.
  const RunResult taken = Convert(dir, {"--delete-source", "shot.pdb"});
  EXPECT_EQ(taken.status, 1);
  EXPECT_NE(taken.err.find("shot.pdb: "), std::string::npos) << taken.err;
  EXPECT_TRUE(fs::exists(dir.path() / "shot.pdb"));
}

// Run once per format, since each writer must keep the old file and leave no partial file behind.
TEST(ConvertCli, WriteThatFailsPartWayLeavesTheOldFileAndTheSource) {
  for (const std::string format : {"bmp", "png"}) {
    TempFolder dir;
    fixtures::WriteBytes(dir / "shot.pdb", fixtures::WrapAsPdb(Stream(128, 128)));
    fs::create_directory(dir.path() / "out");
    const std::string target = format == "bmp" ? "shot.BMP" : "shot.PNG";
    // 3000 bytes, already beyond the 1 KiB limit, so the old file can only survive if it is never
    // opened for writing.
    const Bytes old(3000, 0x42);
    fixtures::WriteBytes(dir / ("out/" + target), old);
    // The file (49,206 bytes of BMP, some thousands of PNG) meets a file
    // size limit of 1 KiB; with SIGXFSZ ignored the write fails with EFBIG
    // instead of ending the program.
    const RunResult r =
        Convert(dir, {"--delete-source", "--format", format, "-o", "out", "shot.pdb"},
                "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("shot.pdb: out/" + target + ": cannot write the file: File too large\n"),
              std::string::npos)
        << r.err;
    // The old target is unchanged and, by the listing below, nothing else is in the folder.
    EXPECT_EQ(fixtures::ReadBytes(dir / ("out/" + target)), old) << format;
    EXPECT_TRUE(fs::exists(dir.path() / "shot.pdb"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
      left.push_back(entry.path().filename().string());
    }
    // Only the old target remains, so no partly written file is left beside it.
    EXPECT_EQ(left, std::vector<std::string>{target});
  }
}

// The tile counts follow from the sizes: 32 / 16 = 2 by 48 / 16 = 3; the screen area is 32 x 32 in
// both cases once the 16-pixel strip is taken off.
TEST(ConvertCli, InfoDescribesAndWritesNothing) {
  TempFolder dir;
  fixtures::WriteBytes(dir / "tall.bsv", Stream(32, 48, 0, 16));
  fixtures::WriteBytes(dir / "wide.pdb", fixtures::WrapAsPdb(Stream(48, 32, 3, 16)));
  const RunResult r = Convert(dir, {"--info", "tall.bsv", "wide.pdb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("tall.bsv: 32 x 48, 16 bits per pixel, 2 x 3 tiles of 16 x 16, 0 palette "
                       "entries, 16 rows below the screen, screen area 32 x 32"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("wide.pdb: 48 x 32, 16 bits per pixel, 3 x 2 tiles of 16 x 16, 0 palette "
                       "entries, 16 columns, moved to the left edge, screen area 32 x 32"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(dir.path() / "tall.BMP"));
}

// Usage errors end with 2; --help and -V end with 0.
TEST(ConvertCli, CommandLineErrors) {
  TempFolder dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {{}, 2, "missing file operand"},
      {{"--bogus", "a.pdb"}, 2, "unrecognized option '--bogus'"},
      {{"--frame", "middle", "a.pdb"}, 2, "invalid frame 'middle'"},
      {{"--frame-color", "12345G", "a.pdb"}, 2, "invalid colour '12345G'"},
      {{"--format=gif", "a.pdb"}, 2, "invalid format 'gif'"},
      {{"a.pdb", "-o"}, 2, "requires an argument"},
      {{"--help"}, 0, "Usage: velkaron-convert [OPTION]... FILE..."},
      {{"-V"}, 0, "velkaron-convert "},
  };
  for (const Case& c : cases) {
    const RunResult r = Convert(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.text;
    // The text is looked for in both streams together, so a case does not depend on which stream
    // carries it.
    EXPECT_NE((r.out + r.err).find(c.text), std::string::npos) << c.text << "\n" << r.out << r.err;
  }
}

std::vector<std::string> SampleNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(VELKARON_SAMPLES_DIR)) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 can match only at the start, so this is a prefix test for "QVL".
    if (name.rfind("QVL", 0) == 0) names.push_back(name);
  }
  return names;
}

TEST(ConvertCli, SamplesConvert) {
  TempFolder dir;
  std::vector<std::string> args = {"--screen-only", "-o", "out"};
  for (const std::string& name : SampleNames()) args.push_back(VELKARON_SAMPLES_DIR "/" + name);
  // The three options plus at least five samples, matching the five conversions expected below.
  ASSERT_GE(args.size(), 8u);
  const RunResult r = Convert(dir, args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("5 files converted, 0 failed"), std::string::npos) << r.out;
}

// Each PNG is decoded and encoded again with the core's BMP writer; equal bytes mean equal pixels
// and size.
TEST(ConvertCli, PngFilesHoldThePixelsOfTheBmpFiles) {
  TempFolder dir;
  const std::vector<std::string> names = SampleNames();
  std::vector<std::string> bmp_args = {"--frame=around", "-o", "bmp"};
  std::vector<std::string> png_args = {"--frame=around", "--format", "png", "-o", "png"};
  for (const std::string& name : names) {
    bmp_args.push_back(VELKARON_SAMPLES_DIR "/" + name);
    png_args.push_back(VELKARON_SAMPLES_DIR "/" + name);
  }
  // The same capture twice: numbered like a BMP.
  png_args.push_back(VELKARON_SAMPLES_DIR "/" + names.front());
  const RunResult bmp = Convert(dir, bmp_args);
  ASSERT_EQ(bmp.status, 0) << bmp.err;
  const RunResult png = Convert(dir, png_args);
  ASSERT_EQ(png.status, 0) << png.err;
  const auto stem = [](const std::string& name) { return name.substr(0, name.rfind('.')); };
  for (const std::string& name : names) {
    const fixtures::DecodedPng decoded =
        fixtures::DecodePng(fixtures::ReadBytes(dir / ("png/" + stem(name) + ".PNG")));
    ASSERT_EQ(decoded.reason, "") << name;
    // Decoded PNG pixels must give exactly the BMP that the same options wrote.
    EXPECT_EQ(EncodeBmp(decoded.picture), fixtures::ReadBytes(dir / ("bmp/" + stem(name) + ".BMP")))
        << name;
  }
  // The repeated sample gets "(2)" with the PNG extension, and no ".BMP" name appears among the
  // PNG outputs.
  EXPECT_TRUE(fs::exists(dir.path() / "png" / (stem(names.front()) + " (2).PNG")));
  EXPECT_FALSE(fs::exists(dir.path() / "png" / (stem(names.front()) + ".BMP")));
}

// A capture named like an output (taken by its content) is an input of the
// run, whichever way its name is spelled: no output is written over it,
// and each capture gets an output of its own.
TEST(ConvertCli, NoInputOfTheRunIsWrittenOver) {
  // "shot.BMP" will hold a stream under an output's name; both references come from the core
  // conversion.
  const Bytes shot_bmp = Stream(32, 16), sub_shot = fixtures::WrapAsPdb(Stream(16, 32));
  const Bytes from_bmp = ConvertCaptureBytes(shot_bmp, "shot.bsv", {}).file;
  const Bytes from_sub = ConvertCaptureBytes(sub_shot, "shot.pdb", {}).file;
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, Bytes> files;  // in the folder afterwards
  };
  // Traced case: sub/shot.PDB comes first while shot.BMP, an input, still holds the name, so it
  // gets "(2)"; shot.BMP then finds its own name and "(2)" taken and gets "(3)".
  const Case cases[] = {
      {{"--delete-source", "sub/shot.PDB", "shot.BMP"},
       {{"shot (2).BMP", from_sub}, {"shot (3).BMP", from_bmp}}},
      // Once deleted, a capture's name is free again.
      {{"--delete-source", "shot.BMP", "sub/shot.PDB"},
       {{"shot (2).BMP", from_bmp}, {"shot.BMP", from_sub}}},
      {{"sub/shot.PDB", "shot.BMP"},
       {{"shot.BMP", shot_bmp}, {"shot (2).BMP", from_sub}, {"shot (3).BMP", from_bmp}}},
      {{"shot.BMP", "sub/shot.PDB"},
       {{"shot.BMP", shot_bmp}, {"shot (2).BMP", from_bmp}, {"shot (3).BMP", from_sub}}},
      {{"-n", "sub/shot.PDB", "shot.BMP"},
       {{"shot.BMP", shot_bmp}, {"shot (2).BMP", from_sub}, {"shot (3).BMP", from_bmp}}},
      // As typed in the capture's own folder: the output folder is ".".
      {{"--delete-source", "shot.BMP"}, {{"shot (2).BMP", from_bmp}}},
      // The folder spelled otherwise, through a link and "./".
      {{"--delete-source", "-o", "sub/../sub/f/./", "shot.BMP"}, {{"shot (2).BMP", from_bmp}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempFolder dir;
    fs::create_directories(dir.path() / "sub");
    fixtures::WriteBytes(dir / "shot.BMP", shot_bmp);
    fixtures::WriteBytes(dir / "sub/shot.PDB", sub_shot);
    // sub/f points back to the test folder, so "sub/../sub/f/./" names the same folder as ".".
    fs::create_symlink(dir.path(), dir.path() / "sub" / "f");
    const RunResult r = Convert(dir, c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, Bytes> files;
    for (const auto& [name, bytes] : FolderContents(dir.path())) {
      files[name] = Bytes(bytes.begin(), bytes.end());
    }
    EXPECT_TRUE(files == c.files) << files.size() << " files";
    // sub/shot.PDB stays unless it was named and the case deletes sources; the cases put
    // --delete-source first when they use it.
    const bool sub_named = std::count(c.args.begin(), c.args.end(), "sub/shot.PDB") == 1;
    EXPECT_EQ(fs::exists(dir.path() / "sub/shot.PDB"),
              !sub_named || c.args[0] != "--delete-source");
  }
}

// Failures say ours and the system's reason; the exit status tells a
// script whether everything was done, including the report it reads.
TEST(ConvertCli, ExitStatusesAndReasons) {
  // Runners that give the converter a full or a closed standard output.
  const std::string kToFull = "sh -c 'exec \"$@\" >/dev/full' sh ";
  // The runner shell closes standard output before the converter starts, so its first report write
  // fails.
  const std::string kClosed = "sh -c 'exec \"$@\" >&-' sh ";
  TempFolder dir;
  const Bytes capture = Stream(16, 16);
  struct Case {
    std::vector<std::string> args;
    std::string setup, runner;
    int status;
    std::string err;  // "" for none
    std::string out;
  };
  // Cases cover a refused unlink (converted but kept, status 1), report writes to a full or closed
  // output (status 1), an output folder that cannot be made, and a usage error that still ends
  // with 2 when the output is closed.
  const Case cases[] = {
      {{"--delete-source", "-o", "out", "a.bsv"},
       "",
       Refusing("unlink"),
       1,
       "velkaron-convert: a.bsv: converted, but the source could not be deleted: Operation not "
       "permitted\n",
       "a.bsv -> out/a.BMP\n1 file converted, 0 failed, 1 not deleted\n"},
      {{"--info", "a.bsv"},
       "",
       kToFull,
       1,
       "velkaron-convert: write error: No space left on device\n",
       ""},
      {{"-o", "out", "a.bsv"},
       "",
       kToFull,
       1,
       "velkaron-convert: write error: No space left on device\n",
       ""},
      {{"-o", "out", "a.bsv"}, "", kClosed, 1, "velkaron-convert: write error", ""},
      {{"-o", "blocker/out", "a.bsv"},
       "",
       "",
       1,
       "velkaron-convert: blocker/out: cannot create the output folder: Not a directory\n",
       ""},
      {{"--bogus"}, "", kClosed, 2, "unrecognized option '--bogus'", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + c.setup + c.runner);
    fs::remove_all(dir.path() / "out");
    fixtures::WriteBytes(dir / "a.bsv", capture);
    fixtures::WriteBytes(dir / "blocker", {1});
    const RunResult r = Convert(dir, c.args, c.setup, c.runner);
    EXPECT_EQ(r.status, c.status) << r.err;
    // An empty err means standard error must be empty; otherwise only a substring is required.
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    if (!c.out.empty()) {
      EXPECT_EQ(r.out, c.out);
    }
  }
  // The help text is expected to list the statuses 0, 1 and 2 and the 128+N form.
  const std::string help = Convert(dir, {"--help"}).out;
  for (const char* status :
       {" 0  if every", " 1  if any file failed", " 2  if the command line", "128+N"}) {
    EXPECT_NE(help.find(status), std::string::npos) << status;
  }
}

// A name with a line break is quoted in what people read, and passed raw
// after --null.
TEST(ConvertCli, NamesWithControlCharactersAreQuotedOrEndedByNul) {
  // One name holds a line break, the other a quote and a tab; the second file is too short to
  // convert.
  TempFolder dir;
  fixtures::WriteBytes(dir / "a\nb.PDB", fixtures::WrapAsPdb(Stream(16, 16)));
  fixtures::WriteBytes(dir / "it's\t.bsv", {'B', 'D'});
  const RunResult r = Convert(dir, {"a\nb.PDB", "it's\t.bsv"});
  EXPECT_EQ(r.status, 1);
  // Human-readable names use $'...' quoting with \n, \t and \' escapes, on sources and targets
  // alike.
  EXPECT_EQ(r.out, "$'a\\nb.PDB' -> $'./a\\nb.BMP'\n1 file converted, 1 failed\n");
  EXPECT_EQ(r.err, "velkaron-convert: $'it\\'s\\t.bsv': stream shorter than a picture header\n");
  // a\nb.BMP already exists from the run above, so -n names this output "(2)"; with -0 each name
  // ends in a NUL and no summary line is printed.
  const RunResult raw = Convert(dir, {"-0", "-n", "a\nb.PDB"});
  EXPECT_EQ(raw.status, 0) << raw.err;
  using namespace std::string_literals;
  EXPECT_EQ(raw.out, "a\nb.PDB\0./a\nb (2).BMP\0"s);
  const RunResult info = Convert(dir, {"--null", "--info", "a\nb.PDB"});
  // Seven characters of name plus the NUL make the eight bytes compared.
  EXPECT_EQ(info.out.substr(0, 8), "a\nb.PDB\0"s);
}

// A converter started with a pipe for its standard output.
struct Started {
  // pid is -1 when the start failed; out is then -1 too only if pipe failed.
  pid_t pid = -1;
  int out = -1;  // read end
};

// Its standard error goes to err_path.
Started StartConverter(const TempFolder& cwd, const std::vector<std::string>& args,
                       const std::string& err_path) {
  // On a failed pipe the default Started (pid -1) is returned, which the callers' ASSERT_GT
  // catches.
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit rather than exit in the child, so the copied test process runs no exit handlers and
    // flushes no shared buffers; 127 marks a start that failed.
    if (err < 0 || dup2(err, 2) < 0) _exit(127);
    // Signals as a terminal's foreground job gets them.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    // The write end becomes standard output, and both original ends are closed so the only writer
    // left is the converter's fd 1.
    dup2(pipe_ends[1], 1);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    // The directory is changed in the child only, so the test process keeps its own working
    // directory.
    if (chdir(cwd.path().c_str()) != 0) _exit(127);
    std::vector<std::string> words = {VELKARON_CONVERT_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // execv needs char*; word.data() gives a writable buffer that lives as long as words.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent drops its write end, so read sees the end of the stream once the converter has
  // exited.
  close(pipe_ends[1]);
  return {pid, pipe_ends[0]};
}

// Reads from fd until text holds at least lines lines or the stream ends.
// Writes COUNT copies of CAPTURE as in/cNNNN.bsv and gives the arguments of
// a --delete-source run over them into out/.
std::vector<std::string> DeleteSourceRun(const TempFolder& dir, const Bytes& capture, int count) {
  // Arguments name the files in ascending order, c0000 to c(count-1).
  fs::create_directory(dir.path() / "in");
  std::vector<std::string> args = {"--delete-source", "-o", "out"};
  for (int i = 0; i < count; ++i) {
    char name[32];
    // %04d makes names of a fixed width, so "in/" + five characters + ".bsv" is the same length
    // for each count up to 10000.
    std::snprintf(name, sizeof name, "in/c%04d.bsv", i);
    fixtures::WriteBytes(dir / name, capture);
    args.push_back(name);
  }
  return args;
}

// The loop counts every newline in text on each pass, so lines already in text count too.
void ReadLines(int fd, std::string& text, std::size_t lines) {
  char buffer[4096];
  while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < lines) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // Returns on the end of the stream or on a read error, so the caller can pass a maximum to
    // read until the converter closes its output.
    if (got <= 0) return;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// An ending signal in the middle of a long run: the file being written is
// removed, every file finished has its line (read through a pipe, as a
// script reads the report), and no capture is gone without its output.
TEST(ConvertCli, AnEndingSignalLeavesNothingHalfDone) {
  const Bytes capture = Stream(16, 16);
  const Bytes expected = ConvertCaptureBytes(capture, "c.bsv", {}).file;
  // The same check for each of the three signals a terminal sends to a foreground job.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempFolder dir;
    const std::vector<std::string> args = DeleteSourceRun(dir, capture, 1000);
    const Started run = StartConverter(dir, args, dir / "err");
    ASSERT_GT(run.pid, 0);
    std::string report;
    // Waiting for 40 finished lines places the signal in the middle of the 1000 captures.
    ReadLines(run.out, report, 40);
    kill(run.pid, signal);
    // Reading to the end collects the lines the converter wrote before it died.
    ReadLines(run.out, report, std::numeric_limits<std::size_t>::max());
    close(run.out);
    int status = 0;
    ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
    // The converter must end by the very signal it received, and must write nothing to standard
    // error.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(Slurp(dir / "err"), "");

    std::set<std::string> reported;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t arrow = line.find(" -> ");
      ASSERT_NE(arrow, std::string::npos) << line;
      const std::string source = line.substr(0, arrow), target = line.substr(arrow + 4);
      // A source "in/c0042.bsv" gives "c0042" at offset 3 with length 5, so the target is
      // out/c0042.BMP.
      EXPECT_EQ("out/" + source.substr(3, 5) + ".BMP", target);
      EXPECT_FALSE(fs::exists(dir / source)) << source;
      reported.insert(target);
    }
    EXPECT_GE(reported.size(), 40u);
    EXPECT_LT(reported.size(), 1000u) << "the run ended before the signal";
    std::set<std::string> outputs;
    for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
      const std::string target = "out/" + entry.path().filename().string();
      EXPECT_EQ(fixtures::ReadBytes(dir / target), expected) << target;
      outputs.insert(target);
    }
    // Every file in out is complete and reported, and every reported file is there, so no
    // half-written file remains.
    EXPECT_TRUE(outputs == reported)
        << outputs.size() << " files, " << reported.size() << " reported";
    std::size_t sources_left = 0;
    for (const auto& entry : fs::directory_iterator(dir.path() / "in")) {
      sources_left += entry.is_regular_file();
    }
    // Each capture is either still present or reported, never gone without its output.
    EXPECT_EQ(sources_left + reported.size(), 1000u);
  }
}

// The output folder taken away during a run: one message, and the captures
// not reached are left as they were.
TEST(ConvertCli, ARunWhoseOutputFolderGoesStopsWithOneMessage) {
  // 400 captures give enough run time to move the folder after the first two lines.
  TempFolder dir;
  const std::vector<std::string> args = DeleteSourceRun(dir, Stream(16, 16), 400);
  const Started run = StartConverter(dir, args, dir / "err");
  ASSERT_GT(run.pid, 0);
  std::string report;
  // After two lines the folder exists and has been used, then the rename takes it away under the
  // running converter.
  ReadLines(run.out, report, 2);
  fs::rename(dir.path() / "out", dir.path() / "gone");
  ReadLines(run.out, report, std::numeric_limits<std::size_t>::max());
  close(run.out);
  int status = 0;
  ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  // The last line of the report is the summary, not a conversion, hence the minus one.
  const std::size_t converted =
      static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n')) - 1;
  EXPECT_LT(converted, 400u);
  std::size_t sources_left = 0;
  for (const auto& entry : fs::directory_iterator(dir.path() / "in")) {
    sources_left += entry.is_regular_file();
  }
  EXPECT_EQ(sources_left + converted, 400u);
  // The single message names the output folder and the count of captures it could not reach.
  EXPECT_EQ(Slurp(dir / "err"),
            "velkaron-convert: out: the output folder is gone (No such file "
            "or directory); " +
                std::to_string(400 - converted) + " files not converted\n");
  EXPECT_NE(report.find(std::to_string(converted) + " files converted, " +
                        std::to_string(400 - converted) + " failed\n"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace velkaron
