#include <iostream>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "core/system/ending_signals.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  velkaron::cli::ConvertOptions options;
  int status = velkaron::cli::ParseCommandLine(args, options, std::cout, std::cerr);
  if (status < 0) {
    velkaron::RemoveTemporariesOnEndingSignals();
    status = velkaron::cli::RunConvert(options, std::cout, std::cerr);
  }
  return velkaron::cli::CloseStandardOutput("velkaron-convert", status);
}
