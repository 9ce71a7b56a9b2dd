#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/output_names.h"
#include "core/system/complete_write.h"
#include "core/types/bitmap.h"
#include "core/types/status.h"

namespace velkaron {

// The one way a capture becomes a BMP (or PNG): load, cut to the screen
// area if asked, frame if asked, then encode or write. Every front end
// converts through here.

enum class FrameMode { kNone, kInside, kAround };

// The file written; a PNG holds exactly the pixels of the BMP.
enum class OutputFormat { kBmp, kPng };

struct ConversionOptions {
  bool screen_only = false;  // cut to the handheld's screen area
  FrameMode frame = FrameMode::kNone;
  Rgb frame_colour{};
  OutputFormat format = OutputFormat::kBmp;
};

// The extension of a format's file names: ".BMP" or ".PNG".
std::string OutputExtension(OutputFormat format);

// A decoded capture with the layout facts that its screen cut needs.
struct Capture {
  Bitmap picture;
  std::uint8_t layout_flags = 0;
  std::int32_t screen_extent = 0;
};

// Reads and decodes a capture from its file or from its bytes and name.
Status LoadCaptureFile(const std::string& path, Capture& capture);
Status LoadCaptureBytes(std::span<const std::uint8_t> bytes, std::string_view name,
                        Capture& capture);

// The one step from a decoded capture to its file: the capture is cut to
// its screen area in place when asked, framed when asked, then encoded into
// file, or written to path completely or not at all (write and placed as
// for WriteFileComplete). A failure's kind tells the step: kCut, kFrame or
// kWrite.
Status ConvertCapture(Capture& capture, const ConversionOptions& options,
                      std::vector<std::uint8_t>& file);
Status ConvertCapture(Capture& capture, const ConversionOptions& options, const std::string& path,
                      const CompleteWriteOptions& write = {}, std::string* placed = nullptr);

// In memory: a capture's bytes and file name in, its BMP (or PNG) file out.
struct MemoryConversion {
  Status status = Status::Ok();
  std::vector<std::uint8_t> file;  // in the options' format when status is ok
};
MemoryConversion ConvertCaptureBytes(std::span<const std::uint8_t> bytes, std::string_view name,
                                     const ConversionOptions& options);

// The outcome of one file of a run.
struct FileConversion {
  Status status = Status::Ok();
  std::string target;          // the path written, or tried
  bool delete_failed = false;  // written, but the source could not be deleted
  int delete_error = 0;        // the errno of the deletion that failed
  bool loaded = false;         // the capture loaded; capture holds it, cut if asked
  Capture capture;
};

// What a run does with a file that already has an output's name.
enum class ExistingFiles {
  kReplace,  // write over it, as the window's save all does
  kKeep,     // leave it, and take the naming rule's next free name
};

// On files: one run of conversions into one folder. Each file is written
// completely or not at all, named by the run's naming rule with the
// format's extension, and never over one of the run's inputs: such a name
// counts as taken. The source is deleted (when asked) only after its file
// and its name are on the disk. Runs that keep existing files may share a
// folder at the same time: each output gets a name of its own.
class ConversionRun {
 public:
  // folder gets one separator appended unless it ends in one.
  ConversionRun(std::string_view folder, const ConversionOptions& options, bool delete_source,
                ExistingFiles existing = ExistingFiles::kReplace);

  // Every file the run will read (a source always counts as one).
  void TakeInputs(const std::vector<std::string>& sources) { inputs_ = RunInputs(sources); }

  // finished, when given, hears of the file once it is in place and its
  // source deleted (when asked), before an ending signal can stop the
  // program: a report written there is never missing for a file done.
  FileConversion Convert(const std::string& source,
                         const std::function<void(const FileConversion&)>& finished = {});

 private:
  std::string folder_;
  ConversionOptions options_;
  bool delete_source_;
  ExistingFiles existing_;
  RunOutputNames names_;
  RunInputs inputs_;
};

}  // namespace velkaron
