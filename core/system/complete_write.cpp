#include "core/system/complete_write.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/system/ending_signals.h"
#include "core/system/os.h"
#include "core/system/paths.h"
#include "core/system/placing.h"

namespace velkaron {

namespace fs = std::filesystem;

namespace {

// The folder part of a path, its separator kept; empty for a bare name.
std::string FolderOf(const std::string& path) {
  return path.substr(0, path.size() - ExtractFileName(path).size());
}

// A hidden name in the target's folder that no other file has, opened for
// writing; "x" fails rather than reuse a file someone else just made. The
// name is short whatever the target's, so a target name near the file
// system's limit can still be written.
std::FILE* CreateTemporaryIn(const std::string& target, std::string& temp_path) {
  const std::string folder = FolderOf(target);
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

}  // namespace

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
  const int error = written ? 0 : errno;
  written = std::fclose(file) == 0 && written;
  if (written) return Status::Ok();
  const int close_error = errno;
  EmptyExistingFile(path);
  return Status::Fail(Problem::kCannotWrite, {.system_error = error != 0 ? error : close_error});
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
  std::FILE* file = nullptr;
  int slot = -1;
  {
    // An ending signal between the two would leave the file behind.
    EndingSignalsHeld held;
    file = CreateTemporaryIn(path, temp_path);
    if (!file) return Status::Fail(Problem::kCannotCreate, {.system_error = errno});
    slot = NoteTemporary(temp_path.c_str());
  }
  // The first failure's errno, kept for the reason.
  int error = 0;
  const auto check = [&error](bool done) {
    if (!done && error == 0) error = errno;
    return done;
  };
  bool written = true;
  for (std::span<const std::uint8_t> piece : pieces) {
    written = written && check(piece.empty() ||
                               std::fwrite(piece.data(), 1, piece.size(), file) == piece.size());
  }
  written = written && check(std::fflush(file) == 0);
  if (options.keep_existing_file) written = written && check(GiveModeOf(path, file));
  if (options.sync_to_disk) written = written && check(SyncFile(file));
  written = check(std::fclose(file) == 0) && written;

  // From the placing to the end of what goes with it, nothing is cut short.
  EndingSignalsHeld held;
  const auto give_up = [&](Problem problem) {
    std::error_code ignored;
    fs::remove(PathFromUtf8(temp_path), ignored);
    ForgetTemporary(slot);
    return Status::Fail(problem, {.system_error = error});
  };
  if (!written) return give_up(Problem::kCannotWrite);
  std::string name = path;
  if (options.next_free_name) {
    while ((error = PlaceWithoutReplacing(temp_path, name)) == EEXIST)
      name = options.next_free_name();
  } else {
    std::error_code ec;
    fs::rename(PathFromUtf8(temp_path), PathFromUtf8(path), ec);
    error = ec.value();
  }
  if (placed) *placed = name;
  if (error != 0) {
    return give_up(options.next_free_name ? Problem::kCannotPlace : Problem::kCannotReplace);
  }
  ForgetTemporary(slot);
  if (options.sync_to_disk) {
    if (const int synced = SyncFolder(FolderOf(name)); synced != 0) {
      return Status::Fail(Problem::kCannotWrite, {.system_error = synced});
    }
  }
  if (options.after_placing) options.after_placing(name);
  return Status::Ok();
}

}  // namespace velkaron
