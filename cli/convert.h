#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/export/conversion.h"

namespace velkaron::cli {

struct ConvertOptions {
  std::string output_dir = ".";
  ConversionOptions conversion;
  bool delete_source = false;
  bool no_clobber = false;  // never replace a file; take the next free name
  bool info = false;
  bool null_after_names = false;  // report raw names, each ended by NUL
  std::vector<std::string> files;
};

inline constexpr int kExitConverted = 0;
inline constexpr int kExitSomeFailed = 1;

// Reads the command line into options. Returns kGoOn to go on, or the exit
// status to end with (after --help, --version or a usage error).
int ParseCommandLine(const std::vector<std::string>& args, ConvertOptions& options,
                     std::ostream& out, std::ostream& err);

// A name as the report shows it: as it is, or, when it holds a control
// character (a line break, say), quoted for a shell as ls does: $'a\nb.PDB'.
std::string QuotedName(const std::string& name);

// Converts (or describes) every file; returns the exit status. Each line
// of the report is written out as soon as its file is done.
int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err);

}  // namespace velkaron::cli
