/*
 * Reads the command line into options and, when parsing chose no exit status, converts the files;
 * closing standard output gives the final status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "core/system/ending_signals.h"
#include "core/system/os.h"

int main(int argc, char** argv) {
  velkaron::UseUtf8Console();
  const std::vector<std::string> args = velkaron::ProgramArguments(argc, argv);
  velkaron::cli::ConvertOptions options;
  int status = velkaron::cli::ParseCommandLine(args, options, std::cout, std::cerr);
  if (status < 0) {
    // Set only once conversion will run, so help, version and usage errors leave signal handling
    // untouched.
    velkaron::RemoveTemporariesOnEndingSignals();
    status = velkaron::cli::RunConvert(options, std::cout, std::cerr);
  }
  return velkaron::cli::CloseStandardOutput("velkaron-convert", status);
}
