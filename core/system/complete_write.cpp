#include "core/system/complete_write.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/system/paths.h"

namespace velkaron {

namespace fs = std::filesystem;

namespace {

// A hidden name in the target's folder that no other file has, opened for
// writing; "x" fails rather than reuse a file someone else just made. The
// name is short whatever the target's, so a target name near the file
// system's limit can still be written.
std::FILE* CreateTemporaryIn(const std::string& target, std::string& temp_path) {
  const std::string folder = target.substr(0, target.size() - ExtractFileName(target).size());
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".velkaron-%08llx.tmp",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFu));
    temp_path = folder + name;
    if (std::FILE* file = OpenFile(temp_path, "wbx")) return file;
  }
  return nullptr;
}

// The file a chain of links ends at; path itself when it is no link.
std::string FollowLinks(const std::string& path) {
  fs::path p = PathFromUtf8(path);
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return Utf8FromPath(p);
}

// Gives the complete temporary file the name path unless something has
// that name. Answers 0, or the errno of the failure: EEXIST when the name
// is taken.
int PlaceWithoutReplacing(const std::string& temp_path, const std::string& path) {
  if (HasNulByte(path)) return EINVAL;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  // A file system that cannot rename this way may still link.
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  std::error_code ec;
  fs::create_hard_link(PathFromUtf8(temp_path), PathFromUtf8(path), ec);
  if (ec) return ec.value();
  fs::remove(PathFromUtf8(temp_path), ec);
  return 0;
}

}  // namespace

bool IsWriteProtected(const std::string& path) {
#ifdef _WIN32
  std::error_code ec;
  const auto perms = fs::status(PathFromUtf8(path), ec).permissions();
  return !ec && (perms & fs::perms::owner_write) == fs::perms::none;
#else
  struct stat info {};
  if (HasNulByte(path) || ::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
#endif
}

Status WriteIntoExistingFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  // "r+" opens only what exists; the file is then cut to the bytes' length
  // by reopening it for writing, which keeps the same file.
  std::FILE* present = OpenFile(path, "r+b");
  if (!present) return Status::Fail(Problem::kCannotOpen, {.system_error = errno});
  std::fclose(present);
  std::FILE* file = OpenFile(path, "wb");
  if (!file) return Status::Fail(Problem::kCannotOpen, {.system_error = errno});
  bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = std::fflush(file) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (written) return Status::Ok();
  EmptyExistingFile(path);
  return Status::Fail(Problem::kCannotWrite);
}

bool EmptyExistingFile(const std::string& path) {
  std::FILE* present = OpenFile(path, "r+b");
  if (!present) return false;
  std::fclose(present);
  std::FILE* file = OpenFile(path, "wb");
  return file && std::fclose(file) == 0;
}

Status WriteFileComplete(const std::string& requested_path,
                         std::initializer_list<std::span<const std::uint8_t>> pieces,
                         const CompleteWriteOptions& options, std::string* placed) {
  const std::string path =
      options.keep_existing_file ? FollowLinks(requested_path) : requested_path;
  if (placed) *placed = path;
  std::string temp_path;
  std::FILE* file = CreateTemporaryIn(path, temp_path);
  if (!file) return Status::Fail(Problem::kCannotCreate, {.system_error = errno});
  bool written = true;
  for (std::span<const std::uint8_t> piece : pieces) {
    written = written &&
              (piece.empty() || std::fwrite(piece.data(), 1, piece.size(), file) == piece.size());
  }
  written = written && std::fflush(file) == 0;
#ifndef _WIN32
  if (options.keep_existing_file) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
      written = written && ::fchmod(::fileno(file), info.st_mode & 07777) == 0;
    }
  }
  if (options.sync_to_disk) written = written && ::fsync(::fileno(file)) == 0;
#endif
  written = std::fclose(file) == 0 && written;
  int error = 0;
  if (written && options.next_free_name) {
    std::string name = path;
    while ((error = PlaceWithoutReplacing(temp_path, name)) == EEXIST)
      name = options.next_free_name();
    if (placed) *placed = name;
    if (error == 0) return Status::Ok();
  } else if (written) {
    std::error_code ec;
    fs::rename(PathFromUtf8(temp_path), PathFromUtf8(path), ec);
    if (!ec) return Status::Ok();
    error = ec.value();
  }
  std::error_code ignored;
  fs::remove(PathFromUtf8(temp_path), ignored);
  if (!written) return Status::Fail(Problem::kCannotWrite);
  return Status::Fail(options.next_free_name ? Problem::kCannotPlace : Problem::kCannotReplace,
                      {.system_error = error});
}

}  // namespace velkaron
