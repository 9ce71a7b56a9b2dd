#include "core/export/output_names.h"

#include <filesystem>

#include "core/system/paths.h"

namespace velkaron {

std::string BmpNameFor(const std::string& source) {
  return WithExtension(ExtractFileName(source), ".BMP");
}

bool RunOutputNames::CaseBlindLess::operator()(const std::string& a, const std::string& b) const {
  return CompareIgnoringCase(a, b) < 0;
}

std::string RunOutputNames::Propose(const std::string& folder, const std::string& source) const {
  const std::string name = WithExtension(ExtractFileName(source), extension_);
  std::string path = folder + name;
  const std::string stem = folder + WithExtension(name, "");
  for (int n = 2; written_.count(path) != 0; ++n) {
    path = stem + " (" + std::to_string(n) + ")" + extension_;
  }
  return path;
}

bool NamesSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(PathFromUtf8(a), PathFromUtf8(b), ec);
}

}  // namespace velkaron
