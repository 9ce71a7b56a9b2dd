#include "cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

#ifdef __GLIBC__
#include <stdio_ext.h>
#endif
#include <ostream>

#include "core/types/status.h"

namespace velkaron::cli {

int UsageError(std::ostream& err, const char* program, const std::string& message) {
  err << program << ": " << message << "\n"
      << "Try '" << program << " --help' for more information.\n";
  return kExitUsage;
}

namespace {
int first_output_error = 0;
}  // namespace

void NoteOutputFailure(const std::ostream& out) {
  if (!out && first_output_error == 0) first_output_error = errno;
}

int CloseStandardOutput(const char* program, int status) {
  std::cout.flush();
  const bool failed_before = std::ferror(stdout) != 0 || std::cout.fail();
#ifdef __GLIBC__
  const bool pending = __fpending(stdout) != 0;
#else
  const bool pending = true;
#endif
  errno = 0;
  const bool closed = std::fclose(stdout) == 0;
  // A closed stream that was never written to is no failure.
  if (!failed_before && (closed || (!pending && errno == EBADF))) return status;
  const int error = first_output_error != 0 ? first_output_error : errno;
  std::cerr << program << ": write error"
            << (error != 0 ? ": " + SystemErrorText(error) : std::string()) << std::endl;
  return 1;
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
