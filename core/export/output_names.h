#pragma once

#include <set>
#include <string>
#include <utility>

namespace velkaron {

// Output names for one save-all run. A capture's output takes its file name
// with the extension replaced by the run's (".BMP" unless told otherwise); a
// name this run has already written is never written again, the later
// capture gets "stem (2).BMP", "stem (3).BMP" and so on instead. Names that
// differ only in ASCII case count as the same, since they are one file on a
// case-blind file system.
class RunOutputNames {
 public:
  explicit RunOutputNames(std::string extension = ".BMP") : extension_(std::move(extension)) {}

  // The path to write for source in folder (which ends in a separator).
  std::string Propose(const std::string& folder, const std::string& source) const {
    int number = 1;
    return Propose(folder, source, number);
  }
  // The same, from the name numbered number on ("stem.BMP" is 1, "stem
  // (2).BMP" is 2, ...); number gets the number of the name proposed. A
  // name found taken on disk is passed over by asking from the next one.
  std::string Propose(const std::string& folder, const std::string& source, int& number) const;
  // Marks path as written by this run.
  void Claim(const std::string& path) { written_.insert(path); }

 private:
  struct CaseBlindLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::string extension_;
  std::set<std::string, CaseBlindLess> written_;
};

// The proposed BMP file name of a source: its file name with ".BMP".
std::string BmpNameFor(const std::string& source);

// Whether the two paths name one file: the same text, or one existing file
// reached by two names (links, "." and "..", a case-blind file system).
bool NamesSameFile(const std::string& a, const std::string& b);

}  // namespace velkaron
