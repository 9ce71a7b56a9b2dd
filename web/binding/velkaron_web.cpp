// The browser edition's view of the core: a few C functions over the
// in-memory conversion, called from the page's worker. Every call takes the
// capture's bytes and file name as the worker holds them; results stay in
// static storage until the next call of the same kind. Failures and limits
// go to the page as JSON with the core's own names, so the page keeps no
// number of its own.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture/capture_file.h"
#include "core/capture/picture_stream.h"
#include "core/export/bmp_file.h"
#include "core/export/conversion.h"
#include "core/export/deflate.h"
#include "core/export/output_names.h"
#include "core/export/render.h"
#include "core/export/thumbnail.h"
#include "core/types/bitmap.h"

using namespace velkaron;

namespace {

std::string failure;
std::string facts_text;
std::string protocol;
std::int32_t facts[12];
// The stream velkaron_describe read, and of which bytes: converting the
// same bytes next decodes it rather than reading the file again.
std::vector<std::uint8_t> described_stream;
const std::uint8_t* described_bytes = nullptr;
std::uint32_t described_size = 0;
std::vector<std::uint8_t> output;
std::vector<std::uint8_t> packed;  // output deflated, as a ZIP entry holds it
std::uint32_t packed_crc = 0;
Capture converted;  // the last capture converted, cut as asked
std::vector<std::uint8_t> thumbnail;
std::int32_t thumbnail_size[2];
RunOutputNames names;
std::string proposed;

std::span<const std::uint8_t> Bytes(const std::uint8_t* bytes, std::uint32_t size) {
  return {bytes, size};
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      quoted += "\\u00";
      quoted += kHex[(c >> 4) & 15];
      quoted += kHex[c & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// The failure as the page reads it: its kind, problem and values by name,
// and the core's English reason.
int Fail(const Status& status) {
  const FailureValues& v = status.values();
  failure = "{\"kind\":" + Quoted(FailureKindName(status.kind())) +
            ",\"problem\":" + Quoted(ProblemName(status.problem())) +
            ",\"first\":" + std::to_string(v.first) + ",\"second\":" + std::to_string(v.second) +
            ",\"limit\":" + std::to_string(v.limit) + ",\"tile\":" + std::to_string(v.tile) +
            ",\"record\":" + std::to_string(v.record) + ",\"name\":" + Quoted(v.name) +
            ",\"cause\":" + Quoted(ProblemName(status.cause())) +
            ",\"causeRecord\":" + std::to_string(status.cause_record()) +
            ",\"reason\":" + Quoted(status.reason()) + "}";
  return 1;
}

// How far apart a BMP's rows are: its width is in its header.
std::size_t BmpRowBytes(std::span<const std::uint8_t> bmp) {
  if (bmp.size() < kBmpHeadersSize) return 0;
  const std::uint32_t width =
      bmp[18] | bmp[19] << 8 | bmp[20] << 16 | static_cast<std::uint32_t>(bmp[21]) << 24;
  return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

// A BMP deflated for its ZIP entry, and its CRC-32: the headers, then the
// rows, a row like the one before it taking over that row's share.
void PackBmp(std::span<const std::uint8_t> bmp) {
  const std::size_t row_bytes = BmpRowBytes(bmp);
  packed = DeflatePicture(bmp, row_bytes);
  const std::size_t headers = std::min(bmp.size(), kBmpHeadersSize);
  packed_crc = Crc32OfRows(bmp.subspan(headers), row_bytes, Crc32(bmp.first(headers)));
}

OutputFormat FormatOf(int png) {
  return png ? OutputFormat::kPng : OutputFormat::kBmp;
}

}  // namespace

extern "C" {

// The limits the page checks before reading a file, as JSON.
const char* velkaron_protocol() {
  protocol = "{\"maxFileBytes\":" + std::to_string(kMaxStreamBytes) +
             ",\"maxPictureSide\":" + std::to_string(kMaxBitmapSide) +
             ",\"maxPicturePixels\":" + std::to_string(kMaxBitmapPixels) + "}";
  return protocol.c_str();
}

// The last failure, as JSON (see Fail).
const char* velkaron_failure() {
  return failure.c_str();
}

// Checks a capture as a dropped file is checked, then reads its facts:
// width, height, bits per pixel, strip size, layout flags, screen area
// width and height, tiles across and down, tile width and height, palette
// entries. The facts line is what the
// converter's --info prints. 0 when described, else see velkaron_failure.
int velkaron_describe(const std::uint8_t* bytes, std::uint32_t size, const char* name) {
  failure.clear();
  facts_text.clear();
  described_bytes = nullptr;
  if (Status s = CheckDroppedFile(Bytes(bytes, size), name); !s) return Fail(s);
  if (Status s = ReadPictureStream(Bytes(bytes, size), name, described_stream); !s) return Fail(s);
  PictureFacts f;
  if (Status s = DescribePicture(described_stream, f); !s) return Fail(s);
  described_bytes = bytes;
  described_size = size;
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
  facts[9] = f.header.TileWidth;
  facts[10] = f.header.TileHeight;
  facts[11] = f.header.PaletteCount;
  facts_text = FactsText(f);
  return 0;
}
const std::int32_t* velkaron_facts() {
  return facts;
}
const char* velkaron_facts_text() {
  return facts_text.c_str();
}

// Converts a checked capture to its file (right after velkaron_describe
// of the same bytes, from the stream that read). frame: 0 none, 1 inside,
// 2 around; colour is 0xRRGGBB; png: 0 for BMP, 1 for PNG (in the module
// that writes PNG). 0 when converted, else see velkaron_failure.
int velkaron_convert(const std::uint8_t* bytes, std::uint32_t size, const char* name,
                     int screen_only, int frame, std::uint32_t colour, int png) {
  failure.clear();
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
  options.format = FormatOf(png);
  converted = Capture{};
  // A stream that does not decode is read again from the file, so that
  // the failure names its cause as the file's reading tells it.
  const bool described = bytes == described_bytes && size == described_size;
  described_bytes = nullptr;
  if (!described || !DecodePicture(described_stream, converted.picture, converted.layout_flags,
                                   converted.screen_extent)) {
    converted = Capture{};
    if (Status s = LoadCaptureBytes(Bytes(bytes, size), name, converted); !s) return Fail(s);
  }
  if (Status s = ConvertCapture(converted, options, output); !s) return Fail(s);
  return 0;
}
const std::uint8_t* velkaron_output() {
  return output.data();
}
std::uint32_t velkaron_output_size() {
  return static_cast<std::uint32_t>(output.size());
}

// The last converted file as a ZIP entry holds it, with its CRC-32: a BMP
// deflated (the page keeps only this of each picture, and copies no
// picture out), a PNG as it is (already deflated; only its CRC is worked
// out, and the page takes the file from velkaron_output).
const std::uint8_t* velkaron_pack(int png) {
  if (png) {
    packed.clear();
    packed_crc = Crc32(output);
    return output.data();
  }
  PackBmp(output);
  return packed.data();
}
std::uint32_t velkaron_packed_size() {
  return static_cast<std::uint32_t>(packed.size());
}
std::uint32_t velkaron_packed_crc() {
  return packed_crc;
}

// The thumbnail of the last converted capture (cut as asked, unframed),
// at most max_side on its longer side: RGBA rows, top row first. Its width
// and height follow from velkaron_thumbnail_size.
const std::uint8_t* velkaron_thumbnail(std::int32_t max_side) {
  Bitmap shrunk;
  thumbnail.clear();
  thumbnail_size[0] = thumbnail_size[1] = 0;
  if (!ShrinkToFit(converted.picture, max_side, shrunk)) return thumbnail.data();
  thumbnail_size[0] = shrunk.Width();
  thumbnail_size[1] = shrunk.Height();
  thumbnail.resize(static_cast<std::size_t>(shrunk.Width()) * shrunk.Height() * 4);
  std::uint8_t* rgba = thumbnail.data();
  for (std::int32_t y = 0; y < shrunk.Height(); ++y) {
    const std::uint8_t* bgr = shrunk.ScanLine(y);
    for (std::int32_t x = 0; x < shrunk.Width(); ++x, bgr += 3, rgba += 4) {
      rgba[0] = bgr[2];
      rgba[1] = bgr[1];
      rgba[2] = bgr[0];
      rgba[3] = 255;
    }
  }
  return thumbnail.data();
}
const std::int32_t* velkaron_thumbnail_size() {
  return thumbnail_size;
}

// The thumbnail of a capture by itself, for a row that comes into view
// after its conversion: decoded and cut as asked, neither framed nor
// encoded. As velkaron_thumbnail; a capture that does not load gives none
// (width and height 0).
const std::uint8_t* velkaron_thumbnail_of(const std::uint8_t* bytes, std::uint32_t size,
                                          const char* name, int screen_only,
                                          std::int32_t max_side) {
  converted = Capture{};
  if (!LoadCaptureBytes(Bytes(bytes, size), name, converted) ||
      (screen_only &&
       !CutToScreenArea(converted.picture, converted.layout_flags, converted.screen_extent))) {
    converted = Capture{};
  }
  return velkaron_thumbnail(max_side);
}

// Runs the steps every picture goes through on a made-up screen of flat
// areas, repeated rows and noise, so that the engine has compiled them
// fully while the page waits for its first files, not during a batch.
void velkaron_warm_up() {
  Bitmap screen;
  if (!Bitmap::Make(320, 480, screen)) return;
  std::uint32_t noise = 1;
  for (std::int32_t y = 0; y < screen.Height(); ++y) {
    std::uint8_t* row = screen.ScanLine(y);
    for (std::int32_t x = 0; x < screen.Width() * 3; ++x) {
      noise = noise * 1103515245u + 12345u;
      row[x] = y % 40 == 7 ? static_cast<std::uint8_t>(noise >> 24)
                           : static_cast<std::uint8_t>(x / 30 * 20);
    }
  }
  PackBmp(EncodeBmp(screen));
  Bitmap shrunk;
  (void)ShrinkToFit(screen, 64, shrunk);
}

// The name of one capture's file by itself, "stem.BMP" or "stem.PNG"; the
// ZIP's names are left as they are.
const char* velkaron_output_name(const char* source, int png) {
  proposed = RunOutputNames(OutputExtension(FormatOf(png))).Propose("", source);
  return proposed.c_str();
}

// Same-run names for one ZIP: each call claims and returns the next name of
// a source in its folder ("" for the top), "stem.BMP" or "stem (2).BMP" and
// so on, the folder in front.
void velkaron_names_reset(int png) {
  names = RunOutputNames(OutputExtension(FormatOf(png)));
}
const char* velkaron_names_next(const char* source, const char* folder) {
  const std::string within(folder);
  proposed = names.Propose(within.empty() ? within : within + "/", source);
  names.Claim(proposed);
  return proposed.c_str();
}

}  // extern "C"
