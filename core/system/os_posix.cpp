/*
 * The system-dependent functions for POSIX systems: paths are byte strings with '/' as their only
 * separator, and files, placing, syncing and permissions go straight to the system. A name holding
 * a NUL byte is refused before any call, since the system would end the name there. Ending signals
 * get a handler that unlinks the noted temporaries and re-raises the signal, while
 * EndingSignalsHeld blocks those signals per thread through a counted hold.
 */
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/system/complete_write.h"
#include "core/system/ending_signals.h"
#include "core/system/os.h"
#include "core/system/paths.h"
#include "core/system/placing.h"
#include "core/system/user_dirs.h"

namespace velkaron {

namespace {

int Answer(bool done) {
  return done ? 0 : errno;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // argv[0] is skipped when present; with argc 0 the range is empty instead of starting past
  // argv's end.
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

void UseUtf8Console() {}

bool IsPathSeparator(char c) {
  return c == '/';
}

char SeparatorAfter(std::string_view) {
  return '/';
}

std::string WithoutDeviceName(std::string file_name) {
  return file_name;
}

bool IsAbsolutePath(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

bool SameFolderName(std::string_view a, std::string_view b) {
  return a == b;
}

std::filesystem::path PathFromUtf8(const std::string& path) {
  if (HasNulByte(path)) return {};  // the empty path, which every call refuses
  return std::filesystem::path(path);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return path.string();
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  if (HasNulByte(path)) {
    errno = EINVAL;
    return nullptr;
  }
  return std::fopen(path.c_str(), mode);
}

std::FILE* OpenRegularFile(const std::string& path, std::uint64_t& size, Status& status) {
  if (HasNulByte(path)) {
    status = Status::Fail(Problem::kNameHoldsNul);
    return nullptr;
  }
  // Opening without blocking returns at once even for a pipe with no
  // writer; what was opened is looked at before anything is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    status = Status::Fail(errno == ENOENT ? Problem::kNoSuchFile : Problem::kCannotOpen,
                          {.system_error = errno});
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    // When fstat fails, info stays zeroed, so that failure is reported as kNotRegularFile rather
    // than kIsFolder.
    status = Status::Fail(S_ISDIR(info.st_mode) ? Problem::kIsFolder : Problem::kNotRegularFile);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  off_t end = -1;
  // The size is found by seeking to the end and reading the position, and the stream is then put
  // back at the start; errno is saved before closing can change it.
  if (!file || fseeko(file, 0, SEEK_END) != 0 || (end = ftello(file)) < 0 || !SeekTo(file, 0)) {
    const int error = errno;
    if (file)
      std::fclose(file);
    else
      ::close(fd);
    status =
        Status::Fail(file ? Problem::kCannotRead : Problem::kCannotOpen, {.system_error = error});
    return nullptr;
  }
  size = static_cast<std::uint64_t>(end);
  return file;
}

bool SeekTo(std::FILE* file, std::uint64_t position) {
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
}

Status MakePrivateFolder(const std::string& folder) {
  if (HasNulByte(folder)) return Status::Fail(Problem::kNameHoldsNul);
  if (::mkdir(folder.c_str(), 0700) != 0) {
    return Status::Fail(Problem::kCannotMakeFolder, {.system_error = errno, .name = folder});
  }
  return Status::Ok();
}

bool CanCreateFilesIn(const std::string& folder) {
  return !HasNulByte(folder) && ::access(folder.c_str(), W_OK) == 0;
}

UserFolders FindUserFolders() {
  UserFolders folders;
  folders.home = Environment("HOME");
  folders.config_home = Environment("XDG_CONFIG_HOME");
  const std::string config = IsAbsolutePath(folders.config_home)
                                 ? folders.config_home
                                 : IncludeTrailingSeparator(folders.home) + ".config";
  std::ifstream user_dirs(PathFromUtf8(config + "/user-dirs.dirs"));
  if (user_dirs) {
    std::stringstream text;
    text << user_dirs.rdbuf();
    // PicturesFolderOf reads the pictures folder from the file's text, given home; without the
    // file the pictures folder stays empty.
    folders.pictures = PicturesFolderOf(text.str(), folders.home);
  }
  return folders;
}

int SystemRenameNoReplace(const char* from, const char* to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // RENAME_NOREPLACE fails with EEXIST when the target exists, in one step; where renameat2 is not
  // built in, ENOSYS is answered.
  return Answer(::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0);
#else
  (void)from;
  (void)to;
  return ENOSYS;
#endif
}

int SystemLink(const char* from, const char* to) {
  return Answer(::link(from, to) == 0);
}

int SystemReserve(const char* to) {
  // O_EXCL makes the create fail with EEXIST when the name exists, so the name is taken in one
  // step; 0666 is narrowed by the umask.
  const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

int SystemRename(const char* from, const char* to) {
  return Answer(std::rename(from, to) == 0);
}

int SystemRemove(const char* path) {
  return Answer(std::remove(path) == 0);
}

int SyncFolder(const std::string& folder) {
  if (HasNulByte(folder)) return EINVAL;
  // An empty folder stands for the current one, which FolderOf yields for a bare name; fsync on
  // the folder puts the new name on the disk.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = Answer(::fsync(fd) == 0);
  ::close(fd);
  return error;
}

bool SyncFile(std::FILE* file) {
  return ::fsync(::fileno(file)) == 0;
}

bool GiveModeOf(const std::string& path, std::FILE* file) {
  struct stat info {};
  // A missing path leaves nothing to copy, so the answer is true; 07777 keeps the permission,
  // setuid, setgid and sticky bits but not the file type.
  if (HasNulByte(path) || ::stat(path.c_str(), &info) != 0) return true;  // nothing there
  return ::fchmod(::fileno(file), info.st_mode & 07777) == 0;
}

bool IsWriteProtected(const std::string& path) {
  struct stat info {};
  if (HasNulByte(path) || ::stat(path.c_str(), &info) != 0) return false;
  // 0222 covers all three write bits: a file with none of them counts as protected even when
  // access would allow the write.
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool IdentifyFile(const std::string& path, FileIdentity& identity) {
  struct stat info {};
  if (HasNulByte(path) || ::stat(path.c_str(), &info) != 0) return false;
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnEndingSignal(int signal) {
  // errno is saved and restored because unlink and sigaction in the handler may change it under
  // the interrupted code.
  const int saved = errno;
  ForEachNotedTemporary([](const char* path) { ::unlink(path); });
  // Ended by the signal itself, so that a shell or a parent sees why.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
  errno = saved;
}

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

// The holds of this thread, and its mask before the first.
thread_local int holds = 0;
thread_local bool mask_saved = false;
thread_local sigset_t mask_before;

}  // namespace

void RemoveTemporariesOnEndingSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_mask = EndingSet();  // one handler at a time
  for (int signal : kEndingSignals) {
    // A signal ignored when the program started (nohup) stays ignored.
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  // Only a thread's first hold blocks the signals and saves the mask from before it; nested holds
  // only count.
  if (holds++ > 0) return;
  const sigset_t set = EndingSet();
  mask_saved = ::pthread_sigmask(SIG_BLOCK, &set, &mask_before) == 0;
}

EndingSignalsHeld::~EndingSignalsHeld() {
  // The last hold restores the saved mask, which delivers any signal that came meanwhile; when the
  // block failed, nothing is restored.
  if (--holds == 0 && mask_saved) ::pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
}

}  // namespace velkaron
