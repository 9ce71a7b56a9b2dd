// velkaron-thumbnailer: the thumbnail of a capture for file managers, by the
// freedesktop thumbnailer convention (-s SIZE INPUT OUTPUT, a PNG out).

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/export/png_file.h"
#include "core/export/thumbnail.h"
#include "core/system/complete_write.h"
#include "core/system/ending_signals.h"
#include "core/system/paths.h"

namespace {

constexpr const char* kProgram = "velkaron-thumbnailer";

constexpr const char* kHelp =
    "Usage: velkaron-thumbnailer -s SIZE INPUT OUTPUT\n"
    "Write a PNG thumbnail of a handheld screen capture (.PDB database or .BSV stream):\n"
    "the capture's screen area, at most SIZE pixels on its longer side, aspect kept.\n"
    "\n"
    "  -s, --size=SIZE  longest side of the thumbnail in pixels (1 to 32767)\n"
    "  -h, --help       display this help and exit\n"
    "  -V, --version    output version information and exit\n"
    "\n"
    "Exit status: 0 when the thumbnail was written, 1 when INPUT is not a capture or\n"
    "OUTPUT cannot be written, 2 if the command line was wrong.\n";

bool ParseSize(const std::string& text, std::int32_t& size) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  if (errno != 0 || value < 1 || value > 32767) return false;
  size = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velkaron::cli;
  static const option kOptions[] = {
      {"size", required_argument, nullptr, 's'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  const auto usage = [](const std::string& message) {
    return UsageError(std::cerr, kProgram, message);
  };
  std::string size_text;
  bool have_size = false;
  const auto take = [&](int option, const std::string& value) {
    switch (option) {
      case 'h':
        std::cout << kHelp;
        return 0;
      case 'V':
        std::cout << kProgram << " " << VELKARON_VERSION << "\n";
        return 0;
      default:  // 's'
        size_text = value;
        have_size = true;
        return kGoOn;
    }
  };
  std::vector<std::string> files;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const int status = ScanCommandLine(args, kProgram, "s:hV", kOptions, take, files, std::cerr);
      status != kGoOn) {
    return status;
  }
  std::int32_t size = 0;
  if (!have_size) return usage("missing -s SIZE");
  if (!ParseSize(size_text, size)) return usage("invalid size '" + size_text + "'");
  if (files.size() != 2) return usage("expected INPUT and OUTPUT");

  // A caller may have made the output and hold it open to read the
  // thumbnail back through its handle (Xfce's tumbler does): an output that
  // exists is written into, not replaced, and a failure leaves it empty
  // rather than half a PNG. A new output is written complete or not at all.
  // A file manager that gives up on a slow thumbnail ends the program: no
  // temporary file is left in its cache.
  velkaron::RemoveTemporariesOnEndingSignals();
  const std::string& output = files[1];
  std::error_code ec;
  const bool output_exists = std::filesystem::exists(velkaron::PathFromUtf8(output), ec);
  const auto fail = [&](const std::string& file, const velkaron::Status& s) {
    if (output_exists) velkaron::EmptyExistingFile(output);
    std::cerr << kProgram << ": " << file << ": " << s.reason() << "\n";
    return 1;
  };
  velkaron::Bitmap thumbnail;
  if (velkaron::Status s = velkaron::MakeThumbnail(files[0], size, thumbnail); !s) {
    return fail(files[0], s);
  }
  std::vector<std::uint8_t> png;
  if (velkaron::Status s = velkaron::EncodePng(thumbnail, png); !s) return fail(output, s);
  const velkaron::Status written = output_exists ? velkaron::WriteIntoExistingFile(output, png)
                                                 : velkaron::WriteFileComplete(output, {png});
  if (!written) return fail(output, written);
  return 0;
}
