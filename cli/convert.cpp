/*
 * Implements the velkaron-convert command. ParseCommandLine fills ConvertOptions through
 * ScanCommandLine, setting one field per option in its take callback. RunConvert then either
 * describes each file (--info) or converts all of them through one ConversionRun. Each success is
 * reported on out as soon as its file is placed, and each failure on err, followed by a summary
 * line unless --null is given. Names printed in line form pass through QuotedName so that control
 * bytes cannot break a report line, and the status is kExitConverted only when nothing failed and
 * every requested deletion succeeded.
 */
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
    "      --delete-source      delete each capture once its file and the file's\n"
    "                           name are on the disk\n"
    "      --info               print each capture's facts and write nothing\n"
    "  -0, --null               report each name raw and end it with a NUL byte\n"
    "                           instead of a line (no summary line)\n"
    "  -h, --help               display this help and exit\n"
    "  -V, --version            output version information and exit\n"
    "\n"
    "A file that is an input of the run (named, under whatever name) is never\n"
    "written over: an output of its name gets the next free one. Each report line is\n"
    "written as soon as its file is in place; names holding control characters are\n"
    "quoted as $'...'. On SIGINT, SIGTERM or SIGHUP the file being written is\n"
    "removed and the program ends at once, by the signal.\n"
    "\n"
    "Exit status:\n"
    " 0  if every file was converted (or described),\n"
    " 1  if any file failed or was skipped, a source could not be deleted, or\n"
    "    the report could not be written,\n"
    " 2  if the command line was wrong,\n"
    " 128+N  if ended by signal N (130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP).\n";

// Accepts exactly six hexadecimal digits in either case; any other length or character fails and
// leaves colour unchanged. For example, "1A2b3C" gives the value 0x1A2B3C and so red 0x1A, green
// 0x2B and blue 0x3C, each cast keeping only the low 8 bits.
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
    // Six digits need only 24 bits, so an unsigned value cannot overflow.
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
  // The first exact, case-sensitive match wins; with no match, choice keeps its earlier value.
  for (const auto& [name, value] : values) {
    if (word == name) {
      choice = value;
      return true;
    }
  }
  return false;
}

// Stops at the first step that fails and returns that step's status; text is set only when every
// step succeeded.
Status DescribeCapture(const std::string& path, std::string& text) {
  if (Status s = CheckNamedFile(path); !s) return s;
  std::vector<std::uint8_t> stream;
  if (Status s = ReadPictureStream(path, stream); !s) return s;
  PictureFacts facts;
  if (Status s = DescribePicture(stream, facts); !s) return s;
  text = FactsText(facts);
  return Status::Ok();
}

// A byte that would break a line of the report, or read as something else.
bool IsControl(unsigned char c) {
  // Bytes 0x80 and above do not count as control bytes, so UTF-8 names print unchanged.
  return c < 0x20 || c == 0x7F;
}

}  // namespace

// Returns the name untouched when it holds no control byte; otherwise the whole name is quoted,
// not just the control bytes.
std::string QuotedName(const std::string& name) {
  bool plain = true;
  for (unsigned char c : name) plain = plain && !IsControl(c);
  if (plain) return name;
  // As ls quotes for a shell: $'...' with C escapes; other bytes, also
  // those of names that are no UTF-8, stay as they are.
  std::string quoted = "$'";
  for (unsigned char c : name) {
    switch (c) {
      case '\a':
        quoted += "\\a";
        break;
      case '\b':
        quoted += "\\b";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\v':
        quoted += "\\v";
        break;
      case '\f':
        quoted += "\\f";
        break;
      case '\r':
        quoted += "\\r";
        break;
      // A backslash or quote is escaped only inside the $'...' form, where left bare it would end
      // or change the quoted text.
      case '\\':
        quoted += "\\\\";
        break;
      case '\'':
        quoted += "\\'";
        break;
      default:
        if (IsControl(c)) {
          // Three octal digits; for example, ESC (27) gives 27 >> 6 = 0, (27 >> 3) & 7 = 3 and 27
          // & 7 = 3, that is \033.
          const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)),
                                static_cast<char>('0' + ((c >> 3) & 7)),
                                static_cast<char>('0' + (c & 7)), '\0'};
          quoted += octal;
        } else {
          quoted += static_cast<char>(c);
        }
    }
  }
  return quoted + "'";
}

int ParseCommandLine(const std::vector<std::string>& args, ConvertOptions& options,
                     std::ostream& out, std::ostream& err) {
  // Long-only codes start at 256, so none can equal a short option letter; ScanCommandLine relies
  // on optopt >= 256 to print such an option in full.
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
      {"null", no_argument, nullptr, '0'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  // Prints the message and the help hint, and returns kExitUsage, which ends the scan.
  const auto usage = [&](const std::string& message) { return UsageError(err, kProgram, message); };
  const auto take = [&](int option, const std::string& value) {
    switch (option) {
      case 'h':
        out << kHelp;
        // Returns an exit status rather than kGoOn, so the scan stops and the caller ends at once
        // without converting anything.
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
      case '0':
        options.null_after_names = true;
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
      // Only kInfo reaches this: ScanCommandLine handles '?' and ':' itself, and every other code
      // from kOptions and "o:n0hV" has its own case.
      default:  // kInfo
        options.info = true;
        return kGoOn;
    }
  };
  if (const int status =
          ScanCommandLine(args, kProgram, "o:n0hV", kOptions, take, options.files, err);
      status != kGoOn) {
    return status;
  }
  // Checked only after the scan, so --help or --version works with no file at all.
  if (options.files.empty()) return usage("missing file operand");
  return kGoOn;
}

int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
  std::size_t done = 0;
  std::size_t failed = 0;
  std::size_t not_deleted = 0;
  const auto name = [&](const std::string& path) { return QuotedName(path); };
  // Every failure goes to err and counts toward failed, which decides the exit status.
  const auto report = [&](const std::string& path, const std::string& reason) {
    err << kProgram << ": " << name(path) << ": " << reason << std::endl;
    ++failed;
  };
  // A script reading names after --null gets them raw, each ended by NUL.
  const auto report_done = [&](const std::string& path, const std::string& result) {
    if (options.null_after_names) {
      // Each pair is flushed at once, so a reader sees it as soon as its file is placed.
      out << path << '\0' << result << '\0' << std::flush;
    } else {
      // Info mode prints "name: facts", with the facts unquoted; conversion prints "name ->
      // target", with both names quoted.
      out << name(path) << (options.info ? ": " : " -> ") << (options.info ? result : name(result))
          << std::endl;
    }
    // Keeps the errno of the first failed write, for CloseStandardOutput's message.
    NoteOutputFailure(out);
  };

  // Info mode never creates the output folder or a ConversionRun, so nothing is written to disk.
  if (options.info) {
    for (const std::string& path : options.files) {
      std::string facts;
      if (Status s = DescribeCapture(path, facts); !s) {
        report(path, s.reason());
      } else {
        ++done;
        report_done(path, facts);
      }
    }
    return failed == 0 ? kExitConverted : kExitSomeFailed;
  }

  std::error_code ec;
  const std::filesystem::path dir = PathFromUtf8(options.output_dir);
  std::filesystem::create_directories(dir, ec);
  // Only is_directory decides whether to go on; ec then holds whichever of the two calls last set
  // it, and its text is added to the message when set.
  if (!std::filesystem::is_directory(dir, ec)) {
    err << kProgram << ": " << name(options.output_dir) << ": cannot create the output folder"
        << (ec ? ": " + SystemErrorText(ec.value()) : std::string()) << std::endl;
    return kExitSomeFailed;
  }
  // One run for all files, so two files that would give the same output name are told apart within
  // the run.
  ConversionRun run(options.output_dir, options.conversion, options.delete_source,
                    options.no_clobber ? ExistingFiles::kKeep : ExistingFiles::kReplace);
  // Every input is handed over before the first conversion, which keeps the help's promise that no
  // input is written over, even one named later on the line.
  run.TakeInputs(options.files);
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::string& path = options.files[i];
    // A named file that fails the check is reported and skipped, and the loop goes on to the next
    // file.
    if (Status s = CheckNamedFile(path); !s) {
      report(path, s.reason());
      continue;
    }
    // Said as soon as the file is in place, before an interrupt can end
    // the run.
    const FileConversion result = run.Convert(path, [&](const FileConversion& placed) {
      // Runs as soon as the output is in place, so a success is counted and reported even if a
      // signal ends the program right after.
      ++done;
      report_done(path, placed.target);
      if (placed.delete_failed) {
        ++not_deleted;
        err << kProgram << ": " << name(path)
            << ": converted, but the source could not be deleted: "
            << SystemErrorText(placed.delete_error) << std::endl;
      }
    });
    if (result.status) continue;
    // The output folder gone (removed, or its disk taken away): every later
    // file would fail the same way, so the run ends here, the rest untouched.
    if (result.status.kind() == FailureKind::kWrite && !DirectoryExists(options.output_dir)) {
      // Includes the current file; for example, with 10 files and a failure at i = 3, files 3 to 9
      // are counted, 7 in all, and the current file is not reported a second time.
      const std::size_t left = options.files.size() - i;
      const int error = result.status.values().system_error;
      err << kProgram << ": " << name(options.output_dir) << ": the output folder is gone"
          << (error != 0 ? " (" + SystemErrorText(error) + ")" : std::string()) << "; " << left
          << (left == 1 ? " file" : " files") << " not converted" << std::endl;
      failed += left;
      break;
    }
    // A failure of the output's steps names the file it was to be.
    const FailureKind kind = result.status.kind();
    // Failures in cut, frame or write happen after the target name was chosen, so that name is put
    // in front of the reason.
    const bool output =
        kind == FailureKind::kCut || kind == FailureKind::kFrame || kind == FailureKind::kWrite;
    report(path,
           output ? name(result.target) + ": " + result.status.reason() : result.status.reason());
  }
  // Left out under --null, so the output stays a plain series of NUL-ended fields.
  if (!options.null_after_names) {
    // For example, "1 file converted, 2 failed", with ", N not deleted" added only when some
    // deletion failed.
    out << done << (done == 1 ? " file" : " files") << " converted, " << failed << " failed";
    if (not_deleted > 0) out << ", " << not_deleted << " not deleted";
    out << std::endl;
    NoteOutputFailure(out);
  }
  // Failed deletions alone are enough to make the run end with kExitSomeFailed.
  return failed == 0 && not_deleted == 0 ? kExitConverted : kExitSomeFailed;
}

}  // namespace velkaron::cli
