// The browser edition's view of the core: a few C functions over the
// in-memory conversion, called from the page's worker. Every call takes the
// capture's bytes and file name as the worker holds them; results stay in
// static storage until the next call of the same kind.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture/capture_file.h"
#include "core/capture/picture_stream.h"
#include "core/export/conversion.h"
#include "core/export/output_names.h"
#include "core/system/paths.h"

using namespace velkaron;

namespace {

// Where a capture stopped, for the page's words: the same numbers as the
// worker's table.
enum Outcome : int {
  kOk = 0,
  kNotCaptureName = 1,  // the name does not end in .pdb or .bsv
  kNotCapture = 2,      // the name does, the content is no capture
  kUnreadable = 3,      // a capture, but it cannot be read or decoded
  kCutFailed = 4,
  kFrameFailed = 5,
};

std::string reason;
std::string facts_text;
std::int32_t facts[9];
std::vector<std::uint8_t> output;
RunOutputNames names;
std::string proposed;

std::span<const std::uint8_t> Bytes(const std::uint8_t* bytes, std::uint32_t size) {
  return {bytes, size};
}

int Fail(int outcome, const Status& status) {
  reason = status.reason();
  return outcome;
}

// The dropped-file check, told apart by its two halves.
int Check(std::span<const std::uint8_t> bytes, std::string_view name) {
  const std::string text(name);
  const bool pdb = text.size() >= 4 && CompareText(text.substr(text.size() - 4), ".pdb") == 0;
  const bool bsv = text.size() >= 4 && CompareText(text.substr(text.size() - 4), ".bsv") == 0;
  if (Status s = CheckDroppedFile(bytes, name); !s) {
    return Fail(pdb || bsv ? kNotCapture : kNotCaptureName, s);
  }
  return kOk;
}

}  // namespace

extern "C" {

// The reason of the last failed call, in the core's words.
const char* velkaron_reason() {
  return reason.c_str();
}

// Checks a capture as a dropped file is checked, then reads its facts:
// width, height, bits per pixel, strip size, layout flags, screen area
// width and height, tiles across and down. The facts line is what the
// converter's --info prints.
int velkaron_describe(const std::uint8_t* bytes, std::uint32_t size, const char* name) {
  reason.clear();
  facts_text.clear();
  if (int outcome = Check(Bytes(bytes, size), name); outcome != kOk) return outcome;
  std::vector<std::uint8_t> stream;
  if (Status s = ReadPictureStream(Bytes(bytes, size), name, stream); !s) {
    return Fail(kUnreadable, s);
  }
  PictureFacts f;
  if (Status s = DescribePicture(stream, f); !s) return Fail(kUnreadable, s);
  const bool side = f.header.LayoutFlags & kSideStrip;
  facts[0] = static_cast<std::int32_t>(f.width);
  facts[1] = static_cast<std::int32_t>(f.height);
  facts[2] = f.header.BitsPerPixel;
  facts[3] = f.header.StripSize;
  facts[4] = f.header.LayoutFlags;
  facts[5] = side ? f.screen_extent : static_cast<std::int32_t>(f.width);
  facts[6] = side ? static_cast<std::int32_t>(f.height) : f.screen_extent;
  facts[7] = f.header.TilesAcross;
  facts[8] = f.header.TilesDown;
  facts_text = FactsText(f);
  return kOk;
}
const std::int32_t* velkaron_facts() {
  return facts;
}
const char* velkaron_facts_text() {
  return facts_text.c_str();
}

// Converts a checked capture to its BMP file. frame: 0 none, 1 inside,
// 2 around; colour is 0xRRGGBB.
int velkaron_convert(const std::uint8_t* bytes, std::uint32_t size, const char* name,
                     int screen_only, int frame, std::uint32_t colour) {
  reason.clear();
  output.clear();
  output.shrink_to_fit();
  ConversionOptions options;
  options.screen_only = screen_only != 0;
  options.frame = frame == 1   ? FrameMode::kInside
                  : frame == 2 ? FrameMode::kAround
                               : FrameMode::kNone;
  options.frame_colour =
      Rgb{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
          static_cast<std::uint8_t>(colour)};
  MemoryConversion result = ConvertCaptureBytes(Bytes(bytes, size), name, options);
  if (!result.status) {
    switch (result.failed) {
      case ConversionStep::kCut:
        return Fail(kCutFailed, result.status);
      case ConversionStep::kFrame:
        return Fail(kFrameFailed, result.status);
      default:
        return Fail(kUnreadable, result.status);
    }
  }
  output = std::move(result.bmp);
  return kOk;
}
const std::uint8_t* velkaron_output() {
  return output.data();
}
std::uint32_t velkaron_output_size() {
  return static_cast<std::uint32_t>(output.size());
}

// The name of one capture's file by itself, "stem.BMP"; the ZIP's names
// are left as they are.
const char* velkaron_output_name(const char* source) {
  proposed = RunOutputNames().Propose("", source);
  return proposed.c_str();
}

// Same-run names for one ZIP: each call claims and returns the next name of
// a source, "stem.BMP" or "stem (2).BMP" and so on.
void velkaron_names_reset() {
  names = RunOutputNames();
}
const char* velkaron_names_next(const char* source) {
  proposed = names.Propose("", source);
  names.Claim(proposed);
  return proposed.c_str();
}

}  // extern "C"
