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
  std::vector<std::string> files;
};

inline constexpr int kExitConverted = 0;
inline constexpr int kExitSomeFailed = 1;

// Reads the command line into options. Returns kGoOn to go on, or the exit
// status to end with (after --help, --version or a usage error).
int ParseCommandLine(const std::vector<std::string>& args, ConvertOptions& options,
                     std::ostream& out, std::ostream& err);

// Converts (or describes) every file; returns the exit status.
int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err);

}  // namespace velkaron::cli
