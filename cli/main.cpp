#include <iostream>
#include <string>
#include <vector>

#include "cli/convert.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  velkaron::cli::ConvertOptions options;
  const int status = velkaron::cli::ParseCommandLine(args, options, std::cout, std::cerr);
  if (status >= 0) return status;
  return velkaron::cli::RunConvert(options, std::cout, std::cerr);
}
