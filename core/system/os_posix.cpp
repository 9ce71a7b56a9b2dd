#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/system/os.h"
#include "core/system/paths.h"
#include "core/system/user_dirs.h"

namespace velkaron {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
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
    status = Status::Fail(S_ISDIR(info.st_mode) ? Problem::kIsFolder : Problem::kNotRegularFile);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  off_t end = -1;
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
    folders.pictures = PicturesFolderOf(text.str(), folders.home);
  }
  return folders;
}

}  // namespace velkaron
