#include "core/export/conversion.h"

#include <filesystem>
#include <system_error>

#include "core/capture/capture_file.h"
#include "core/export/bmp_file.h"
#include "core/export/png_file.h"
#include "core/export/render.h"
#include "core/system/paths.h"

namespace velkaron {

namespace {

// The framed copy of picture when the options ask for a frame; null
// otherwise, and picture itself is what gets written.
Status FrameWhenAsked(const Bitmap& picture, const ConversionOptions& options, Bitmap& framed,
                      const Bitmap*& result) {
  result = &picture;
  if (options.frame == FrameMode::kNone) return Status::Ok();
  if (Status s = MakeFramedCopy(picture, options.frame == FrameMode::kInside, options.frame_colour,
                                framed);
      !s) {
    return s;
  }
  result = &framed;
  return Status::Ok();
}

}  // namespace

std::string OutputExtension(OutputFormat format) {
  return format == OutputFormat::kPng ? ".PNG" : ".BMP";
}

Status LoadCaptureFile(const std::string& path, Capture& capture) {
  return LoadCapture(path, capture.picture, capture.layout_flags, capture.screen_extent);
}

Status LoadCaptureBytes(std::span<const std::uint8_t> bytes, std::string_view name,
                        Capture& capture) {
  return LoadCapture(bytes, name, capture.picture, capture.layout_flags, capture.screen_extent);
}

namespace {

// Cuts in place and frames as the options ask; picture then points at what
// is to be written.
Status CutAndFrame(Capture& capture, const ConversionOptions& options, Bitmap& framed,
                   const Bitmap*& picture) {
  if (options.screen_only) {
    if (Status s = CutToScreenArea(capture.picture, capture.layout_flags, capture.screen_extent);
        !s) {
      return s.AsKind(FailureKind::kCut);
    }
  }
  if (Status s = FrameWhenAsked(capture.picture, options, framed, picture); !s) {
    return s.AsKind(FailureKind::kFrame);
  }
  return Status::Ok();
}

}  // namespace

Status ConvertCapture(Capture& capture, const ConversionOptions& options,
                      std::vector<std::uint8_t>& file) {
  Bitmap framed;
  const Bitmap* picture = nullptr;
  if (Status s = CutAndFrame(capture, options, framed, picture); !s) return s;
  if (options.format == OutputFormat::kPng)
    return EncodePng(*picture, file).AsKind(FailureKind::kWrite);
  file = EncodeBmp(*picture);
  return Status::Ok();
}

Status ConvertCapture(Capture& capture, const ConversionOptions& options, const std::string& path,
                      const CompleteWriteOptions& write, std::string* placed) {
  if (placed) *placed = path;
  Bitmap framed;
  const Bitmap* picture = nullptr;
  if (Status s = CutAndFrame(capture, options, framed, picture); !s) return s;
  const Status written = options.format == OutputFormat::kPng
                             ? WritePngFile(*picture, path, write, placed)
                             : WriteBmpFile(*picture, path, write, placed);
  return written.AsKind(FailureKind::kWrite);
}

MemoryConversion ConvertCaptureBytes(std::span<const std::uint8_t> bytes, std::string_view name,
                                     const ConversionOptions& options) {
  MemoryConversion result;
  Capture capture;
  result.status = LoadCaptureBytes(bytes, name, capture);
  if (result.status) result.status = ConvertCapture(capture, options, result.file);
  return result;
}

ConversionRun::ConversionRun(std::string_view folder, const ConversionOptions& options,
                             bool delete_source, ExistingFiles existing)
    : folder_(IncludeTrailingSeparator(folder)),
      options_(options),
      delete_source_(delete_source),
      existing_(existing),
      names_(OutputExtension(options.format)) {}

FileConversion ConversionRun::Convert(const std::string& source,
                                      const std::function<void(const FileConversion&)>& finished) {
  FileConversion result;
  result.status = LoadCaptureFile(source, result.capture);
  if (!result.status) return result;
  result.loaded = true;
  int number = 1;
  std::string proposed = names_.Propose(folder_, source, number);
  // An input is never written over: its name counts as taken.
  while (inputs_.Holds(proposed) || NamesSameFile(proposed, source))
    proposed = names_.Propose(folder_, source, ++number);
  CompleteWriteOptions write;
  if (existing_ == ExistingFiles::kKeep) {
    write.next_free_name = [&] { return names_.Propose(folder_, source, ++number); };
  }
  // A source goes only once its output would survive a power cut.
  write.sync_to_disk = delete_source_;
  write.after_placing = [&](const std::string& placed) {
    // Only a written file takes its name: a later capture of the same stem
    // may still have it.
    names_.Claim(placed);
    result.target = placed;
    if (delete_source_) {
      // A source someone else removed meanwhile is gone as asked.
      std::error_code ec;
      std::filesystem::remove(PathFromUtf8(source), ec);
      result.delete_failed = static_cast<bool>(ec);
      result.delete_error = ec.value();
    }
    if (finished) finished(result);
  };
  result.status = ConvertCapture(result.capture, options_, proposed, write, &result.target);
  return result;
}

}  // namespace velkaron
