/*
 * Picks output paths for a save-all run and keeps them off its input files. Propose numbers a
 * candidate past names the run has claimed; RunInputs keeps each input by file identity, or as a
 * plain path when IdentifyFile gives none; NameClearOf asks Propose for the next number until
 * Holds finds no input.
 */
#include "core/export/output_names.h"

#include <algorithm>
#include <filesystem>

#include "core/system/os.h"
#include "core/system/paths.h"

namespace velkaron {

std::string BmpNameFor(const std::string& source) {
  return WithExtension(ExtractFileName(source), ".BMP");
}

bool RunOutputNames::CaseBlindLess::operator()(const std::string& a, const std::string& b) const {
  return CompareIgnoringCase(a, b) < 0;
}

std::string RunOutputNames::Propose(const std::string& folder, const std::string& source,
                                    int& number) const {
  // Number 1 gives folder plus name unchanged; 2 gives the stem plus " (2)" and the run's
  // extension, and so on.
  const std::string name = WithoutDeviceName(WithExtension(ExtractFileName(source), extension_));
  const std::string stem = folder + WithExtension(name, "");
  const auto numbered = [&](int n) {
    return n <= 1 ? folder + name : stem + " (" + std::to_string(n) + ")" + extension_;
  };
  // A number below 1 is raised to 1, so counting starts at the plain name.
  number = std::max(number, 1);
  std::string path = numbered(number);
  while (written_.count(path) != 0) path = numbered(++number);
  return path;
}

RunInputs::RunInputs(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) Add(path);
}

void RunInputs::Add(const std::string& path) {
  FileIdentity identity;
  if (IdentifyFile(path, identity)) {
    identities_.insert(identity);
  } else {
    unidentified_.push_back(path);
  }
}

bool RunInputs::Holds(const std::string& path) const {
  FileIdentity identity;
  if (IdentifyFile(path, identity) && identities_.count(identity) != 0) return true;
  for (const std::string& input : unidentified_) {
    if (NamesSameFile(path, input)) return true;
  }
  return false;
}

std::string NameClearOf(const RunInputs& inputs, const std::string& chosen) {
  // The folder keeps its trailing separator, as Propose expects.
  const std::string folder = chosen.substr(0, chosen.size() - ExtractFileName(chosen).size());
  RunOutputNames names(FileExtension(chosen));
  // Nothing is claimed in names, so each Propose returns exactly the numbered name; the
  // pre-increment makes " (2)" the first alternative.
  int number = 1;
  std::string name = chosen;
  while (inputs.Holds(name)) name = names.Propose(folder, chosen, ++number);
  return name;
}

bool NamesSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  // With the error_code overload, a path that cannot be checked gives false instead of an
  // exception.
  std::error_code ec;
  return std::filesystem::equivalent(PathFromUtf8(a), PathFromUtf8(b), ec);
}

}  // namespace velkaron
