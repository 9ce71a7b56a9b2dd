#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velkaron {

// Looks one path up in its folder and gives the long name of the entry
// found (not its 8.3 alias), or nothing.
using LongNameLookup = std::function<std::optional<std::string>(const std::string& path)>;

// The long form of a path that may use 8.3 short names, for systems whose
// file manager hands those over: each component is looked up from the end
// and replaced by its long name until a look-up finds nothing; the rest is
// kept as it was. A path whose first look-up finds nothing comes back
// unchanged. The result is never cut, however long it grows.
std::string ExpandLongPath(const std::string& name, const LongNameLookup& lookup);

}  // namespace velkaron
