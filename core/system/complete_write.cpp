#include "core/system/complete_write.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/system/paths.h"

namespace velkaron {

namespace {

// A hidden name beside the target that no other file has, opened for
// writing; "x" fails rather than reuse a file someone else just made.
std::FILE* CreateTemporaryBeside(const std::string& target, std::string& temp_path) {
  const std::string name = ExtractFileName(target);
  const std::string folder = target.substr(0, target.size() - name.size());  // with its separator
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    temp_path = folder + "." + name + "." + suffix + ".tmp";
    if (std::FILE* file = OpenFile(temp_path, "wbx")) return file;
  }
  return nullptr;
}

}  // namespace

Status WriteFileComplete(const std::string& path,
                         std::initializer_list<std::span<const std::uint8_t>> pieces,
                         bool sync_to_disk) {
  std::string temp_path;
  std::FILE* file = CreateTemporaryBeside(path, temp_path);
  if (!file) return Status::Fail("cannot create the file");
  bool written = true;
  for (std::span<const std::uint8_t> piece : pieces) {
    written = written &&
              (piece.empty() || std::fwrite(piece.data(), 1, piece.size(), file) == piece.size());
  }
  written = written && std::fflush(file) == 0;
#ifndef _WIN32
  if (sync_to_disk) written = written && ::fsync(::fileno(file)) == 0;
#else
  (void)sync_to_disk;
#endif
  written = std::fclose(file) == 0 && written;
  std::error_code ec;
  if (written) {
    std::filesystem::rename(PathFromUtf8(temp_path), PathFromUtf8(path), ec);
    if (!ec) return Status::Ok();
  }
  std::error_code ignored;
  std::filesystem::remove(PathFromUtf8(temp_path), ignored);
  return Status::Fail(written ? "cannot replace the file" : "cannot write the file");
}

}  // namespace velkaron
