#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/system/paths.h"

namespace velkaron {

// Output names for one save-all run. A capture's output takes its file name
// with the extension replaced by the run's (".BMP" unless told otherwise); a
// name this run has already written is never written again, the later
// capture gets "stem (2).BMP", "stem (3).BMP" and so on instead. Names that
// differ only in ASCII case count as the same, since they are one file on a
// case-blind file system. On Windows a name is never a device's: "CON.BMP"
// is proposed as "CON_.BMP", as the browser edition names its ZIP entries.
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

// The files a run reads. No output is ever written over one of them, under
// whatever name: a capture named like an output (taken by its content), a
// name reached through "." or "..", a link.
class RunInputs {
 public:
  RunInputs() = default;
  explicit RunInputs(const std::vector<std::string>& paths);
  void Add(const std::string& path);
  // Whether path names one of the inputs (the same file, not only the same
  // spelling).
  bool Holds(const std::string& path) const;

 private:
  std::set<FileIdentity> identities_;
  // Inputs the system gives no identity for, compared one by one.
  std::vector<std::string> unidentified_;
};

// The name to save under when the chosen one might be an input: chosen
// itself unless it is one, else the first of "stem (2).ext", "stem
// (3).ext", ... in its folder that is none.
std::string NameClearOf(const RunInputs& inputs, const std::string& chosen);

// Whether the two paths name one file: the same text, or one existing file
// reached by two names (links, "." and "..", a case-blind file system).
bool NamesSameFile(const std::string& a, const std::string& b);

}  // namespace velkaron
