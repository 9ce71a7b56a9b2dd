#include "cli/convert.h"

#include <filesystem>
#include <ostream>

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
    "Each FILE must end in .pdb or .bsv (any case) and hold a capture picture. Its BMP\n"
    "takes the file's name with the extension replaced by .BMP (.PNG with --format=png);\n"
    "when two files of one run would give the same name, the later one is written as\n"
    "NAME (2).BMP, and so on.\n"
    "\n"
    "  -o, --output-dir=DIR     write the files into DIR (default: the current\n"
    "                           folder); DIR is created when missing\n"
    "      --format=FORMAT      'bmp' (the default) or 'png'; a PNG holds exactly\n"
    "                           the pixels of the BMP\n"
    "      --screen-only        cut each picture to the handheld's screen area\n"
    "      --frame=WHERE        draw a one-pixel frame 'inside' the picture's edge or\n"
    "                           'around' it\n"
    "      --frame-color=RRGGBB frame colour as hexadecimal red, green, blue\n"
    "                           (default: 000000)\n"
    "      --delete-source      delete each capture after its file was written completely\n"
    "      --info               print each capture's facts and write nothing\n"
    "  -h, --help               display this help and exit\n"
    "  -V, --version            output version information and exit\n"
    "\n"
    "Exit status:\n"
    " 0  if every file was converted (or described),\n"
    " 1  if any file failed or was skipped,\n"
    " 2  if the command line was wrong.\n";

int UsageError(std::ostream& err, const std::string& message) {
  err << kProgram << ": " << message << "\n"
      << "Try '" << kProgram << " --help' for more information.\n";
  return kExitUsage;
}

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

// Options that take a value accept it as "--name=value" or as the next word.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& arg,
               const std::string& long_name, const std::string& short_name, std::string& value) {
  if (arg == long_name || (!short_name.empty() && arg == short_name)) {
    if (i + 1 >= args.size()) {
      value.clear();
      return false;
    }
    value = args[++i];
    return true;
  }
  value = arg.substr(long_name.size() + 1);
  return true;
}

bool NamesOption(const std::string& arg, const std::string& long_name) {
  return arg == long_name || arg.rfind(long_name + "=", 0) == 0;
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
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_end || arg == "-" || arg.empty() || arg[0] != '-') {
      options.files.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "-h" || arg == "--help") {
      out << kHelp;
      return kExitConverted;
    } else if (arg == "-V" || arg == "--version") {
      out << kProgram << " " << VELKARON_VERSION << "\n";
      return kExitConverted;
    } else if (arg == "-o" || NamesOption(arg, "--output-dir") || arg.rfind("-o", 0) == 0) {
      std::string value;
      if (arg.rfind("-o", 0) == 0 && arg.size() > 2 && arg[1] == 'o') {
        value = arg.substr(2);
      } else if (!TakeValue(args, i, arg, "--output-dir", "-o", value)) {
        return UsageError(err, "option '" + arg + "' requires an argument");
      }
      if (value.empty()) return UsageError(err, "the output folder must not be empty");
      options.output_dir = value;
    } else if (NamesOption(arg, "--format")) {
      std::string value;
      if (!TakeValue(args, i, arg, "--format", "", value)) {
        return UsageError(err, "option '--format' requires an argument");
      }
      if (value == "bmp")
        options.conversion.format = OutputFormat::kBmp;
      else if (value == "png")
        options.conversion.format = OutputFormat::kPng;
      else
        return UsageError(err, "invalid format '" + value + "' (use 'bmp' or 'png')");
    } else if (arg == "--screen-only") {
      options.conversion.screen_only = true;
    } else if (NamesOption(arg, "--frame")) {
      std::string value;
      if (!TakeValue(args, i, arg, "--frame", "", value)) {
        return UsageError(err, "option '--frame' requires an argument");
      }
      if (value == "inside")
        options.conversion.frame = FrameMode::kInside;
      else if (value == "around")
        options.conversion.frame = FrameMode::kAround;
      else
        return UsageError(err, "invalid frame '" + value + "' (use 'inside' or 'around')");
    } else if (NamesOption(arg, "--frame-color")) {
      std::string value;
      if (!TakeValue(args, i, arg, "--frame-color", "", value)) {
        return UsageError(err, "option '--frame-color' requires an argument");
      }
      if (!ParseColour(value, options.conversion.frame_colour)) {
        return UsageError(err, "invalid colour '" + value + "' (use RRGGBB in hexadecimal)");
      }
    } else if (arg == "--delete-source") {
      options.delete_source = true;
    } else if (arg == "--info") {
      options.info = true;
    } else {
      return UsageError(err, "unrecognized option '" + arg + "'");
    }
  }
  if (options.files.empty()) return UsageError(err, "missing file operand");
  return -1;
}

int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
  std::size_t done = 0;
  std::size_t failed = 0;
  const auto report = [&](const std::string& path, const Status& s) {
    err << kProgram << ": " << path << ": " << s.reason() << "\n";
    ++failed;
  };

  if (options.info) {
    for (const std::string& path : options.files) {
      if (Status s = DescribeCapture(out, path); !s)
        report(path, s);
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
  ConversionRun run(options.output_dir, options.conversion, options.delete_source);
  for (const std::string& path : options.files) {
    if (Status s = CheckNamedFile(path); !s) {
      report(path, s);
      continue;
    }
    const FileConversion result = run.Convert(path);
    if (!result.status) {
      report(path, result.failed != ConversionStep::kLoad
                       ? Status::Fail(result.target + ": " + result.status.reason())
                       : result.status);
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
