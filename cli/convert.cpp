#include "cli/convert.h"

#include <filesystem>
#include <ostream>

#include "export/bmp_file.h"
#include "export/output_names.h"
#include "export/render.h"
#include "picture/capture_file.h"
#include "picture/picture_stream.h"
#include "platform/paths.h"

namespace velkaron::cli {

namespace {

constexpr const char* kProgram = "velkaron-convert";

constexpr const char* kHelp =
    "Usage: velkaron-convert [OPTION]... FILE...\n"
    "Convert handheld screen captures (.PDB databases and .BSV streams) to 24-bit BMP files.\n"
    "\n"
    "Each FILE must end in .pdb or .bsv (any case) and hold a capture picture. Its BMP\n"
    "takes the file's name with the extension replaced by .BMP; when two files of one\n"
    "run would give the same name, the later one is written as NAME (2).BMP, and so on.\n"
    "\n"
    "  -o, --output-dir=DIR     write the BMP files into DIR (default: the current\n"
    "                           folder); DIR is created when missing\n"
    "      --screen-only        cut each picture to the handheld's screen area\n"
    "      --frame=WHERE        draw a one-pixel frame 'inside' the picture's edge or\n"
    "                           'around' it\n"
    "      --frame-color=RRGGBB frame colour as hexadecimal red, green, blue\n"
    "                           (default: 000000)\n"
    "      --delete-source      delete each capture after its BMP was written completely\n"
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

// A file named on the command line exists, is no folder, and passes the
// check a dropped file goes through.
Status CheckCaptureFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(PathFromUtf8(path), ec);
  if (!std::filesystem::exists(status)) return Status::Fail("no such file");
  if (std::filesystem::is_directory(status)) return Status::Fail("is a folder");
  return CheckDroppedFile(path);
}

Status WriteCapture(const ConvertOptions& options, Bitmap& picture, std::uint8_t layout_flags,
                    std::int32_t screen_extent, const std::string& target) {
  if (options.screen_only) {
    if (Status s = CutToScreenArea(picture, layout_flags, screen_extent); !s) return s;
  }
  if (options.frame == FrameMode::kNone) return WriteBmpFile(picture, target);
  return WriteFramedBmpFile(picture, options.frame == FrameMode::kInside, options.frame_colour,
                            target);
}

std::string StripText(const PictureHeader& h) {
  if (h.StripSize == 0) return "no strip";
  std::string text = std::to_string(h.StripSize);
  if (!(h.LayoutFlags & kSideStrip)) return text + " rows below the screen";
  return text + ((h.LayoutFlags & kStripFirst) ? " columns, moved to the left edge"
                                               : " columns right of the screen");
}

void PrintFacts(std::ostream& out, const std::string& path, const PictureFacts& f) {
  const PictureHeader& h = f.header;
  const bool side = h.LayoutFlags & kSideStrip;
  out << path << ": " << f.width << " x " << f.height << ", " << int{h.BitsPerPixel}
      << " bits per pixel, " << h.TilesAcross << " x " << h.TilesDown << " tiles of " << h.TileWidth
      << " x " << h.TileHeight << ", " << h.PaletteCount << " palette entries, " << StripText(h)
      << ", screen area " << (side ? std::to_string(f.screen_extent) : std::to_string(f.width))
      << " x " << (side ? std::to_string(f.height) : std::to_string(f.screen_extent)) << "\n";
}

Status DescribeCapture(std::ostream& out, const std::string& path) {
  if (Status s = CheckCaptureFile(path); !s) return s;
  std::vector<std::uint8_t> stream;
  if (Status s = ReadPictureStream(path, stream); !s) return s;
  PictureFacts facts;
  if (Status s = DescribePicture(stream, facts); !s) return s;
  PrintFacts(out, path, facts);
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
    } else if (arg == "--screen-only") {
      options.screen_only = true;
    } else if (NamesOption(arg, "--frame")) {
      std::string value;
      if (!TakeValue(args, i, arg, "--frame", "", value)) {
        return UsageError(err, "option '--frame' requires an argument");
      }
      if (value == "inside")
        options.frame = FrameMode::kInside;
      else if (value == "around")
        options.frame = FrameMode::kAround;
      else
        return UsageError(err, "invalid frame '" + value + "' (use 'inside' or 'around')");
    } else if (NamesOption(arg, "--frame-color")) {
      std::string value;
      if (!TakeValue(args, i, arg, "--frame-color", "", value)) {
        return UsageError(err, "option '--frame-color' requires an argument");
      }
      if (!ParseColour(value, options.frame_colour)) {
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
  const std::string folder = IncludeTrailingSeparator(options.output_dir);

  RunOutputNames names;
  Bitmap picture;
  for (const std::string& path : options.files) {
    if (Status s = CheckCaptureFile(path); !s) {
      report(path, s);
      continue;
    }
    std::uint8_t layout_flags = 0;
    std::int32_t screen_extent = 0;
    if (Status s = LoadCapture(path, picture, layout_flags, screen_extent); !s) {
      report(path, s);
      continue;
    }
    const std::string target = names.Propose(folder, path);
    if (Status s = WriteCapture(options, picture, layout_flags, screen_extent, target); !s) {
      report(path, Status::Fail(target + ": " + s.reason()));
      continue;
    }
    names.Claim(target);
    ++done;
    out << path << " -> " << target << "\n";
    if (options.delete_source && !std::filesystem::remove(PathFromUtf8(path), ec)) {
      err << kProgram << ": " << path << ": converted, but the source could not be deleted\n";
    }
  }
  out << done << (done == 1 ? " file" : " files") << " converted, " << failed << " failed\n";
  return failed == 0 ? kExitConverted : kExitSomeFailed;
}

}  // namespace velkaron::cli
