#include "core/system/placing.h"

#include <cerrno>

#include "core/system/os.h"
#include "core/system/paths.h"

namespace velkaron {

namespace {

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

}  // namespace velkaron
