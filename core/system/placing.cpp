#include "core/system/placing.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/system/paths.h"

namespace velkaron {

namespace {

int Answer(bool done) {
  return done ? 0 : errno;
}

int SystemRenameNoReplace(const char* from, const char* to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  return Answer(::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0);
#else
  (void)from;
  (void)to;
  return ENOSYS;
#endif
}

int SystemLink(const char* from, const char* to) {
#ifndef _WIN32
  return Answer(::link(from, to) == 0);
#else
  (void)from;
  (void)to;
  return ENOSYS;
#endif
}

int SystemReserve(const char* to) {
#ifndef _WIN32
  const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
#else
  std::FILE* file = std::fopen(to, "wbx");
  if (!file) return errno;
  std::fclose(file);
  return 0;
#endif
}

int SystemRename(const char* from, const char* to) {
#ifndef _WIN32
  return Answer(std::rename(from, to) == 0);
#else
  // The C library's rename will not replace a file there; this one does.
  std::error_code ec;
  std::filesystem::rename(PathFromUtf8(from), PathFromUtf8(to), ec);
  return ec ? ec.default_error_condition().value() : 0;
#endif
}

int SystemRemove(const char* path) {
  return Answer(std::remove(path) == 0);
}

// A file system that cannot do a call at all answers with one of these.
bool CallMissingHere(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool LinksMissingHere(int error) {
  return CallMissingHere(error) || error == EPERM;
}

}  // namespace

PlacingCalls SystemPlacingCalls() {
  return {SystemRenameNoReplace, SystemLink, SystemReserve, SystemRename, SystemRemove};
}

PlacingCalls& ActivePlacingCalls() {
  static PlacingCalls calls = SystemPlacingCalls();
  return calls;
}

int PlaceWithoutReplacing(const std::string& temp_path, const std::string& path) {
  if (HasNulByte(path) || HasNulByte(temp_path)) return EINVAL;
  const PlacingCalls& calls = ActivePlacingCalls();
  const char* from = temp_path.c_str();
  const char* to = path.c_str();
  int error = calls.rename_no_replace(from, to);
  if (!CallMissingHere(error)) return error;
  error = calls.link(from, to);
  if (error == 0) {
    calls.remove(from);
    return 0;
  }
  if (!LinksMissingHere(error)) return error;
  // The empty file is ours once made; the rename replaces only it.
  if ((error = calls.reserve(to)) != 0) return error;
  if ((error = calls.rename(from, to)) != 0) {
    calls.remove(to);
    // The name was ours: a failure here says nothing of it being taken.
    if (error == EEXIST) error = EIO;
  }
  return error;
}

int SyncFolder(const std::string& folder) {
#ifndef _WIN32
  if (HasNulByte(folder)) return EINVAL;
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = Answer(::fsync(fd) == 0);
  ::close(fd);
  return error;
#else
  (void)folder;
  return 0;  // NTFS keeps its own journal; a folder cannot be opened this way
#endif
}

}  // namespace velkaron
