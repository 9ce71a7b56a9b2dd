#include "cli/command_line.h"

#include <ostream>

namespace velkaron::cli {

int UsageError(std::ostream& err, const char* program, const std::string& message) {
  err << program << ": " << message << "\n"
      << "Try '" << program << " --help' for more information.\n";
  return kExitUsage;
}

int ScanCommandLine(const std::vector<std::string>& args, const char* program,
                    const char* short_options, const option* long_options,
                    const std::function<int(int option, const std::string& value)>& take,
                    std::vector<std::string>& operands, std::ostream& err) {
  // getopt_long permutes its own copy of the words; ':' first makes it
  // quiet and tell a missing value apart from an unknown option.
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  const std::string options = std::string(":") + short_options;
  optind = 0;  // a fresh scan, also on a second call
  opterr = 0;
  for (;;) {
    const int c = getopt_long(argc, argv.data(), options.c_str(), long_options, nullptr);
    if (c == -1) break;
    if (c == '?' || c == ':') {
      // The word at fault: a long option whole, a short one by its letter.
      const std::string last = argv[optind - 1];
      const std::string word = last.rfind("--", 0) == 0 || optopt == 0 || optopt >= 256
                                   ? last
                                   : std::string("-") + static_cast<char>(optopt);
      return UsageError(err, program,
                        c == ':' ? "option '" + word + "' requires an argument"
                                 : "unrecognized option '" + word + "'");
    }
    if (const int status = take(c, optarg ? optarg : ""); status != kGoOn) return status;
  }
  operands.assign(argv.begin() + optind, argv.begin() + argc);
  return kGoOn;
}

}  // namespace velkaron::cli
