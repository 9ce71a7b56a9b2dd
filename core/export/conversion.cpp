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
  return LoadCapture(path, capture.picture, capture.LayoutFlags, capture.ScreenExtent);
}

Status LoadCaptureBytes(std::span<const std::uint8_t> bytes, std::string_view name,
                        Capture& capture) {
  return LoadCapture(bytes, name, capture.picture, capture.LayoutFlags, capture.ScreenExtent);
}

Status CutCapture(Capture& capture, const ConversionOptions& options) {
  if (!options.screen_only) return Status::Ok();
  return CutToScreenArea(capture.picture, capture.LayoutFlags, capture.ScreenExtent);
}

Status EncodeCapture(const Bitmap& picture, const ConversionOptions& options,
                     std::vector<std::uint8_t>& file, ConversionStep& failed) {
  Bitmap framed;
  const Bitmap* result = nullptr;
  if (Status s = FrameWhenAsked(picture, options, framed, result); !s) {
    failed = ConversionStep::kFrame;
    return s;
  }
  if (options.format == OutputFormat::kPng) {
    if (Status s = EncodePng(*result, file); !s) {
      failed = ConversionStep::kWrite;
      return s;
    }
    return Status::Ok();
  }
  file = EncodeBmp(*result);
  return Status::Ok();
}

Status WriteCapture(const Bitmap& picture, const ConversionOptions& options,
                    const std::string& path, ConversionStep& failed) {
  Bitmap framed;
  const Bitmap* result = nullptr;
  if (Status s = FrameWhenAsked(picture, options, framed, result); !s) {
    failed = ConversionStep::kFrame;
    return s;
  }
  const Status s = options.format == OutputFormat::kPng ? WritePngFile(*result, path)
                                                        : WriteBmpFile(*result, path);
  if (!s) {
    failed = ConversionStep::kWrite;
    return s;
  }
  return Status::Ok();
}

MemoryConversion ConvertCaptureBytes(std::span<const std::uint8_t> bytes, std::string_view name,
                                     const ConversionOptions& options) {
  MemoryConversion result;
  Capture capture;
  if (Status s = LoadCaptureBytes(bytes, name, capture); !s) {
    result.status = s;
    result.failed = ConversionStep::kLoad;
    return result;
  }
  if (Status s = CutCapture(capture, options); !s) {
    result.status = s;
    result.failed = ConversionStep::kCut;
    return result;
  }
  result.status = EncodeCapture(capture.picture, options, result.bmp, result.failed);
  return result;
}

ConversionRun::ConversionRun(std::string_view folder, const ConversionOptions& options,
                             bool delete_source)
    : folder_(IncludeTrailingSeparator(folder)),
      options_(options),
      delete_source_(delete_source),
      names_(OutputExtension(options.format)) {}

FileConversion ConversionRun::Convert(const std::string& source) {
  FileConversion result;
  if (Status s = LoadCaptureFile(source, result.capture); !s) {
    result.status = s;
    result.failed = ConversionStep::kLoad;
    return result;
  }
  result.loaded = true;
  result.target = names_.Propose(folder_, source);
  if (Status s = CutCapture(result.capture, options_); !s) {
    result.status = s;
    result.failed = ConversionStep::kCut;
    return result;
  }
  if (Status s = WriteCapture(result.capture.picture, options_, result.target, result.failed); !s) {
    result.status = s;
    return result;
  }
  names_.Claim(result.target);
  if (delete_source_) {
    std::error_code ec;
    result.delete_failed = !std::filesystem::remove(PathFromUtf8(source), ec);
  }
  return result;
}

}  // namespace velkaron
