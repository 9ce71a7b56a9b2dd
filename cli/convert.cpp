#include "cli/convert.h"

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string_view>
#include <utility>

#include "cli/command_line.h"
#include "core/capture/capture_file.h"
#include "core/capture/picture_stream.h"
#include "core/export/conversion.h"
#include "core/system/paths.h"

namespace velkaron::cli {

namespace {

constexpr const char* kProgram = "velkaron-convert";

constexpr const char* kHelp =
    "Usage: velkaron-convert [OPTION]... FILE...\n"
    "Convert handheld screen captures (.PDB databases and .BSV streams) to 24-bit BMP\n"
    "or PNG files.\n"
    "\n"
    "A FILE whose name ends in .pdb or .bsv (any case) must hold that kind of\n"
    "capture; a FILE of any other name is taken when its content is a capture.\n"
    "Each output takes the file's name with the extension replaced by .BMP (.PNG\n"
    "with --format=png); when two files of one run would give the same name, the\n"
    "later one is written as NAME (2).BMP, and so on. A file that already has the\n"
    "name is replaced, unless --no-clobber is given.\n"
    "\n"
    "  -o, --output-dir=DIR     write the files into DIR (default: the current\n"
    "                           folder); DIR is created when missing\n"
    "  -n, --no-clobber         never replace a file: an output whose name is taken\n"
    "                           gets the next free one, NAME (2).BMP, NAME (3).BMP,\n"
    "                           ... (safe for runs that share DIR at the same time)\n"
    "      --format=FORMAT      'bmp' (the default) or 'png'; a PNG holds exactly\n"
    "                           the pixels of the BMP\n"
    "      --screen-only        cut each picture to the handheld's screen area\n"
    "      --frame=WHERE        draw a one-pixel frame 'inside' the picture's edge or\n"
    "                           'around' it\n"
    "      --frame-color=RRGGBB frame colour as hexadecimal red, green, blue\n"
    "                           (default: 000000)\n"
    "      --delete-source      delete each capture after its file was written\n"
    "                           completely\n"
    "      --info               print each capture's facts and write nothing\n"
    "  -h, --help               display this help and exit\n"
    "  -V, --version            output version information and exit\n"
    "\n"
    "Exit status:\n"
    " 0  if every file was converted (or described),\n"
    " 1  if any file failed or was skipped,\n"
    " 2  if the command line was wrong.\n";

bool ParseColour(const std::string& text, Rgb& colour) {
  if (text.size() != 6) return false;
  unsigned value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  colour = Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value)};
  return true;
}

// Sets choice to the value a word names; false for a word of no value.
template <typename Value>
bool Choose(const std::string& word,
            std::initializer_list<std::pair<std::string_view, Value>> values, Value& choice) {
  for (const auto& [name, value] : values) {
    if (word == name) {
      choice = value;
      return true;
    }
  }
  return false;
}

Status DescribeCapture(std::ostream& out, const std::string& path) {
  if (Status s = CheckNamedFile(path); !s) return s;
  std::vector<std::uint8_t> stream;
  if (Status s = ReadPictureStream(path, stream); !s) return s;
  PictureFacts facts;
  if (Status s = DescribePicture(stream, facts); !s) return s;
  out << path << ": " << FactsText(facts) << "\n";
  return Status::Ok();
}

}  // namespace

int ParseCommandLine(const std::vector<std::string>& args, ConvertOptions& options,
                     std::ostream& out, std::ostream& err) {
  enum LongOnly { kFormat = 256, kScreenOnly, kFrame, kFrameColour, kDeleteSource, kInfo };
  static const option kOptions[] = {
      {"output-dir", required_argument, nullptr, 'o'},
      {"no-clobber", no_argument, nullptr, 'n'},
      {"format", required_argument, nullptr, kFormat},
      {"screen-only", no_argument, nullptr, kScreenOnly},
      {"frame", required_argument, nullptr, kFrame},
      {"frame-color", required_argument, nullptr, kFrameColour},
      {"delete-source", no_argument, nullptr, kDeleteSource},
      {"info", no_argument, nullptr, kInfo},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  const auto usage = [&](const std::string& message) { return UsageError(err, kProgram, message); };
  const auto take = [&](int option, const std::string& value) {
    switch (option) {
      case 'h':
        out << kHelp;
        return kExitConverted;
      case 'V':
        out << kProgram << " " << VELKARON_VERSION << "\n";
        return kExitConverted;
      case 'o':
        if (value.empty()) return usage("the output folder must not be empty");
        options.output_dir = value;
        return kGoOn;
      case 'n':
        options.no_clobber = true;
        return kGoOn;
      case kFormat:
        return Choose(value, {{"bmp", OutputFormat::kBmp}, {"png", OutputFormat::kPng}},
                      options.conversion.format)
                   ? kGoOn
                   : usage("invalid format '" + value + "' (use 'bmp' or 'png')");
      case kScreenOnly:
        options.conversion.screen_only = true;
        return kGoOn;
      case kFrame:
        return Choose(value, {{"inside", FrameMode::kInside}, {"around", FrameMode::kAround}},
                      options.conversion.frame)
                   ? kGoOn
                   : usage("invalid frame '" + value + "' (use 'inside' or 'around')");
      case kFrameColour:
        if (!ParseColour(value, options.conversion.frame_colour)) {
          return usage("invalid colour '" + value + "' (use RRGGBB in hexadecimal)");
        }
        return kGoOn;
      case kDeleteSource:
        options.delete_source = true;
        return kGoOn;
      default:  // kInfo
        options.info = true;
        return kGoOn;
    }
  };
  if (const int status =
          ScanCommandLine(args, kProgram, "o:nhV", kOptions, take, options.files, err);
      status != kGoOn) {
    return status;
  }
  if (options.files.empty()) return usage("missing file operand");
  return kGoOn;
}

int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
  std::size_t done = 0;
  std::size_t failed = 0;
  const auto report = [&](const std::string& path, const std::string& reason) {
    err << kProgram << ": " << path << ": " << reason << "\n";
    ++failed;
  };

  if (options.info) {
    for (const std::string& path : options.files) {
      if (Status s = DescribeCapture(out, path); !s)
        report(path, s.reason());
      else
        ++done;
    }
    return failed == 0 ? kExitConverted : kExitSomeFailed;
  }

  std::error_code ec;
  const std::filesystem::path dir = PathFromUtf8(options.output_dir);
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    err << kProgram << ": " << options.output_dir << ": cannot create the output folder\n";
    return kExitSomeFailed;
  }
  ConversionRun run(options.output_dir, options.conversion, options.delete_source,
                    options.no_clobber ? ExistingFiles::kKeep : ExistingFiles::kReplace);
  for (const std::string& path : options.files) {
    if (Status s = CheckNamedFile(path); !s) {
      report(path, s.reason());
      continue;
    }
    const FileConversion result = run.Convert(path);
    if (!result.status) {
      // A failure of the output's steps names the file it was to be.
      const FailureKind kind = result.status.kind();
      const bool output =
          kind == FailureKind::kCut || kind == FailureKind::kFrame || kind == FailureKind::kWrite;
      report(path, output ? result.target + ": " + result.status.reason() : result.status.reason());
      continue;
    }
    ++done;
    out << path << " -> " << result.target << "\n";
    if (result.delete_failed) {
      err << kProgram << ": " << path << ": converted, but the source could not be deleted\n";
    }
  }
  out << done << (done == 1 ? " file" : " files") << " converted, " << failed << " failed\n";
  return failed == 0 ? kExitConverted : kExitSomeFailed;
}

}  // namespace velkaron::cli
