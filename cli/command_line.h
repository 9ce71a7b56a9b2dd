#pragma once

#include <getopt.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace velkaron::cli {

inline constexpr int kGoOn = -1;
inline constexpr int kExitUsage = 2;

// Says a usage fault as GNU programs do, and gives the usage exit status.
int UsageError(std::ostream& err, const char* program, const std::string& message);

// Ends the program's use of standard output as cp and ls do: whatever is
// still buffered is written and the stream closed, and a failure on the
// way (a full disk, a closed stream) is said and fails the run. Returns
// status, or 1 after such a failure.
int CloseStandardOutput(const char* program, int status);
// Keeps the errno of the first write that failed on out, for that message.
void NoteOutputFailure(const std::ostream& out);

// Scans a command line with getopt_long, the GNU way: options and operands
// in any order, "--" ends the options, "-" is an operand. take(option,
// value) answers kGoOn, or an exit status to end with (having said why).
// An unknown option or a missing value ends with a usage error. Returns
// kGoOn with the operands in order when the whole line went through.
int ScanCommandLine(const std::vector<std::string>& args, const char* program,
                    const char* short_options, const option* long_options,
                    const std::function<int(int option, const std::string& value)>& take,
                    std::vector<std::string>& operands, std::ostream& err);

}  // namespace velkaron::cli
