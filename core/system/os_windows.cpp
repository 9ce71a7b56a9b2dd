#include <windows.h>
// After windows.h, which they need.
#include <io.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/system/complete_write.h"
#include "core/system/ending_signals.h"
#include "core/system/os.h"
#include "core/system/paths.h"
#include "core/system/placing.h"

namespace velkaron {

namespace {

std::string Utf8FromWide(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the NUL
  return text;
}

// errno's value for a Win32 error, so that every failure speaks one language.
int ErrnoOf(DWORD error) {
  const std::error_condition condition =
      std::system_category().default_error_condition(static_cast<int>(error));
  return condition.category() == std::generic_category() ? condition.value() : EIO;
}

int LastErrno() {
  return ErrnoOf(GetLastError());
}

// A UTF-8 name as Windows takes it.
std::wstring Wide(const char* name) {
  return PathFromUtf8(name).wstring();
}

std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &wide) == S_OK)
    folder = Utf8FromWide(wide);
  CoTaskMemFree(wide);
  return folder;
}

UINT console_output_code_page = 0;

void RestoreConsole() {
  SetConsoleOutputCP(console_output_code_page);
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

void UseUtf8Console() {
  // Only a console has a code page; text sent to a file or a pipe is UTF-8
  // as written.
  if (console_output_code_page != 0) return;
  console_output_code_page = GetConsoleOutputCP();
  if (console_output_code_page != 0 && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreConsole);
}

bool IsPathSeparator(char c) {
  return c == '\\' || c == '/' || c == ':';
}

char SeparatorAfter(std::string_view folder) {
  const std::size_t last = folder.find_last_of("\\/");
  return last != std::string_view::npos && folder[last] == '/' ? '/' : '\\';
}

bool SameFolderName(std::string_view a, std::string_view b) {
  return SameText(a, b);
}

std::filesystem::path PathFromUtf8(const std::string& path) {
  if (HasNulByte(path)) return {};  // the empty path, which every call refuses
  // Windows names files in UTF-16: bytes that are no UTF-8 name no file.
  try {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
  } catch (const std::system_error&) {
    return {};
  }
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  // A name with a lone UTF-16 surrogate has no UTF-8 form: no name at all.
  try {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  } catch (const std::system_error&) {
    return {};
  }
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  if (HasNulByte(path)) {
    errno = EINVAL;
    return nullptr;
  }
  const std::wstring wide = PathFromUtf8(path).wstring();
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(wide.c_str(), wide_mode.c_str());
}

std::FILE* OpenRegularFile(const std::string& path, std::uint64_t& size, Status& status) {
  if (HasNulByte(path)) {
    status = Status::Fail(Problem::kNameHoldsNul);
    return nullptr;
  }
  // Windows has no named pipes in its folders; a device name ("NUL",
  // "COM1") is no regular file and is never opened.
  std::error_code ec;
  const auto type = std::filesystem::status(PathFromUtf8(path), ec).type();
  if (type != std::filesystem::file_type::regular) {
    status =
        Status::Fail(type == std::filesystem::file_type::not_found   ? Problem::kNoSuchFile
                     : type == std::filesystem::file_type::directory ? Problem::kIsFolder
                                                                     : Problem::kNotRegularFile);
    return nullptr;
  }
  std::FILE* file = OpenFile(path, "rb");
  if (!file) {
    status = Status::Fail(Problem::kCannotOpen, {.system_error = errno});
    return nullptr;
  }
  __int64 end = -1;
  if (_fseeki64(file, 0, SEEK_END) != 0 || (end = _ftelli64(file)) < 0 || !SeekTo(file, 0)) {
    const int error = errno;
    std::fclose(file);
    status = Status::Fail(Problem::kCannotRead, {.system_error = error});
    return nullptr;
  }
  size = static_cast<std::uint64_t>(end);
  return file;
}

bool SeekTo(std::FILE* file, std::uint64_t position) {
  return _fseeki64(file, static_cast<__int64>(position), SEEK_SET) == 0;
}

std::string WithoutDeviceName(std::string file_name) {
  std::string_view device = std::string_view(file_name).substr(0, file_name.find('.'));
  while (!device.empty() && device.back() == ' ') device.remove_suffix(1);
  bool is_device = false;
  for (const char* name : {"CON", "PRN", "AUX", "NUL"})
    is_device = is_device || SameText(device, name);
  // COM and LPT with a digit (0 too, which Windows' own rules list), or a
  // superscript 1, 2 or 3 (in UTF-8).
  if (device.size() >= 4 &&
      (SameText(device.substr(0, 3), "COM") || SameText(device.substr(0, 3), "LPT"))) {
    const std::string_view number = device.substr(3);
    is_device = (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
                number == "\u00b9" || number == "\u00b2" || number == "\u00b3";
  }
  if (!is_device) return file_name;
  // Made anew rather than by insert(), which GCC 12 warns about wrongly.
  const std::size_t end = device.size();
  return file_name.substr(0, end) + "_" + file_name.substr(end);
}

bool IsAbsolutePath(std::string_view path) {
  // A path from the root of the current drive counts too: it does not
  // depend on the current folder.
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return true;
  return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

Status MakePrivateFolder(const std::string& folder) {
  if (HasNulByte(folder)) return Status::Fail(Problem::kNameHoldsNul);
  if (!CreateDirectoryW(PathFromUtf8(folder).c_str(), nullptr)) {
    return Status::Fail(Problem::kCannotMakeFolder,
                        {.system_error = ErrnoOf(GetLastError()), .name = folder});
  }
  return Status::Ok();
}

bool CanCreateFilesIn(const std::string& folder) {
  // Windows answers this only by trying: a file that vanishes when closed.
  if (HasNulByte(folder)) return false;
  const std::wstring probe =
      PathFromUtf8(IncludeTrailingSeparator(folder) + ".velkaron-probe.tmp").wstring();
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

UserFolders FindUserFolders() {
  return {KnownFolder(FOLDERID_Profile), KnownFolder(FOLDERID_RoamingAppData),
          KnownFolder(FOLDERID_Pictures)};
}

namespace {

// A name that someone holds open for a moment (a virus scanner, another
// writer asking which file it is, a file being replaced) answers "access
// denied" meanwhile: call is tried again over a quarter of a second before
// that is taken for an answer. call returns whether it succeeded.
template <typename Call>
int RetriedWhileBusy(const Call& call) {
  for (int attempt = 1;; ++attempt) {
    if (call()) return 0;
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 10) {
      return ErrnoOf(error);
    }
    Sleep(25);
  }
}

}  // namespace

int SystemRenameNoReplace(const char* from, const char* to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails, in one step, when
  // the name exists: on every file system Windows writes.
  const std::wstring wide_from = Wide(from), wide_to = Wide(to);
  return RetriedWhileBusy([&] { return MoveFileExW(wide_from.c_str(), wide_to.c_str(), 0); });
}

int SystemLink(const char* from, const char* to) {
  return CreateHardLinkW(Wide(to).c_str(), Wide(from).c_str(), nullptr) ? 0 : LastErrno();
}

int SystemReserve(const char* to) {
  const std::wstring wide_to = Wide(to);
  return RetriedWhileBusy([&] {
    const HANDLE file = CreateFileW(wide_to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE && CloseHandle(file);
  });
}

int SystemRename(const char* from, const char* to) {
  const std::wstring wide_from = Wide(from), wide_to = Wide(to);
  return RetriedWhileBusy(
      [&] { return MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING); });
}

int SystemRemove(const char* path) {
  return DeleteFileW(Wide(path).c_str()) ? 0 : LastErrno();
}

int SyncFolder(const std::string&) {
  return 0;  // NTFS journals its folders; a folder cannot be flushed as a file
}

bool SyncFile(std::FILE* file) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle)) return true;
  errno = LastErrno();
  return false;
}

// A new file takes the rights of its folder, as the file it replaces did:
// there is no mode to give.
bool GiveModeOf(const std::string&, std::FILE*) {
  return true;
}

bool IsWriteProtected(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(PathFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool IdentifyFile(const std::string& path, FileIdentity& identity) {
  const std::filesystem::path name = PathFromUtf8(path);
  if (name.empty()) return false;
  // Folders open only with backup semantics; nothing is read or locked.
  const HANDLE file =
      CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!known) return false;
  identity = {info.dwVolumeSerialNumber,
              (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return true;
}

namespace {

// Holds of every thread: the console's handler waits for the last to end.
std::atomic<int> holds{0};

BOOL WINAPI OnConsoleEnding(DWORD) {
  while (holds.load() > 0) Sleep(1);
  ForEachNotedTemporary([](const char* path) { DeleteFileW(Wide(path).c_str()); });
  return FALSE;  // the next handler, the system's, ends the program
}

}  // namespace

void RemoveTemporariesOnEndingSignals() {
  SetConsoleCtrlHandler(OnConsoleEnding, TRUE);
}

EndingSignalsHeld::EndingSignalsHeld() {
  ++holds;
}

EndingSignalsHeld::~EndingSignalsHeld() {
  --holds;
}

}  // namespace velkaron
