// What only POSIX systems have: named pipes, and a data limit that a child
// process may be put under.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <string>

#include "capture_builder.h"
#include "core/capture/capture_file.h"
#include "core/capture/picture_stream.h"
#include "temp_folder.h"

namespace velkaron {
namespace {

using fixtures::TempFolder;

struct Decoded {
  Status status = Status::Ok();
  Bitmap picture;
};

Decoded Decode(fixtures::Bytes stream) {
  Decoded d;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  d.status = DecodePicture(stream, d.picture, flags, extent);
  return d;
}

TEST(OfferedCaptures, OnlyRegularFilesAreOpenedAndNothingWaitsOnAPipe) {
  TempFolder dir;
  const std::string fifo = dir / "x.PDB";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(CheckDroppedFile(fifo).ok());
  EXPECT_FALSE(IsPicturePdb(fifo));
  EXPECT_FALSE(IsPictureBsv(fifo));
  Bitmap picture;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  EXPECT_EQ(LoadCapture(fifo, picture, flags, extent).reason(), "not a regular file");
}

// Tiny streams that declare large pictures are refused without making
// their picture: a child process whose data memory may grow by 32 MiB at most decodes them all.
TEST(DecodePicture, TinyStreamsThatDeclareLargePicturesCostLittleMemory) {
  const auto streams = fixtures::TinyStreamsOfLargePictures();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ifstream status("/proc/self/status");
    std::string line;
    rlim_t data_now = 0;
    while (std::getline(status, line)) {
      if (line.rfind("VmData:", 0) == 0) data_now = std::stoull(line.substr(7)) * 1024;
    }
    const rlimit limit{data_now + (32u << 20), data_now + (32u << 20)};
    if (data_now == 0 || setrlimit(RLIMIT_DATA, &limit) != 0) _exit(3);
    for (const auto& [stream, reason] : streams) {
      Decoded d;
      try {
        d = Decode(stream);
      } catch (const std::bad_alloc&) {
        _exit(1);
      }
      if (d.status.ok()) _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

}  // namespace
}  // namespace velkaron
