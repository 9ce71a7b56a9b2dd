// Decodes arbitrary bytes as a picture stream and holds the outcome against
// a plain reading of the same bytes, written here from the format's rules
// alone: ok, or which tile fails and why; the size and layout facts; and for
// small pictures every pixel.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/capture/picture_stream.h"

using namespace velkaron;

namespace {

// Readings that would walk more rows and pixels than this are left
// unchecked; few inputs of the fuzzer's size need that many.
constexpr std::int64_t kWorkLimit = std::int64_t{1} << 22;
// Pictures of at most this many pixels are drawn here and compared.
constexpr std::int64_t kDrawLimit = std::int64_t{1} << 16;

struct Reading {
  Problem problem = Problem::kNone;
  std::int64_t tile = 0;         // 1-based, for a tile's problem
  std::string field;             // for a negative field
  std::int64_t tiles = 0;        // for a stream too short for its tiles
  bool header_read = false;      // the header passed: describing succeeds
  PictureHeader header;          // then its fields
  bool outputs_written = false;  // layout flags and screen extent given out
  std::uint8_t layout_flags = 0;
  std::int32_t screen_extent = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool drawn = false;       // pixels holds the picture
  std::vector<Rgb> pixels;  // rows top first
};

std::int16_t Big16(const std::vector<std::uint8_t>& s, std::int64_t at) {
  return static_cast<std::int16_t>(s[at] << 8 | s[at + 1]);
}
std::uint32_t Big32(const std::vector<std::uint8_t>& s, std::int64_t at) {
  return static_cast<std::uint32_t>(s[at]) << 24 | static_cast<std::uint32_t>(s[at + 1]) << 16 |
         static_cast<std::uint32_t>(s[at + 2]) << 8 | s[at + 3];
}

// The 5-6-5 colour: each component shifted up, its new low bits copied from
// its own low bits.
Rgb Colour565(unsigned value) {
  const unsigned r = value >> 11, g = (value >> 5) & 63, b = value & 31;
  return {static_cast<std::uint8_t>(r * 8 + r % 8), static_cast<std::uint8_t>(g * 4 + g % 4),
          static_cast<std::uint8_t>(b * 8 + b % 8)};
}

// Reads the stream as the format says, step by step, converting headers in
// its own copy as the decoder converts them in its stream (rows and
// palette entries may lie on headers). Nothing when the walk is too long.
std::optional<Reading> ReadPlainly(std::span<const std::uint8_t> bytes) {
  Reading r;
  std::vector<std::uint8_t> s(bytes.begin(), bytes.end());
  const auto size = static_cast<std::int64_t>(s.size());
  const auto fail = [&r](Problem problem, std::int64_t tile = 0) {
    r.problem = problem;
    r.tile = tile;
    r.drawn = false;
    return r;
  };
  if (size < 16) return fail(Problem::kStreamShort);
  if (s[0] != 'B' || s[1] != 'D') return fail(Problem::kNoPictureMagic);
  PictureHeader& h = r.header;
  h.LayoutFlags = s[2];
  h.StripSize = s[3];
  h.TileWidth = Big16(s, 4);
  h.TileHeight = Big16(s, 6);
  h.TilesAcross = Big16(s, 8);
  h.TilesDown = Big16(s, 10);
  h.BitsPerPixel = s[12];
  h.PaletteCount = Big16(s, 14);
  const std::pair<const char*, std::int16_t> fields[] = {{"tile width", h.TileWidth},
                                                         {"tile height", h.TileHeight},
                                                         {"tiles across", h.TilesAcross},
                                                         {"tiles down", h.TilesDown},
                                                         {"palette count", h.PaletteCount}};
  for (const auto& [name, value] : fields) {
    if (value < 0) {
      r.field = name;
      return fail(Problem::kNegativeField);
    }
  }
  for (int at : {4, 6, 8, 10, 14}) std::swap(s[at], s[at + 1]);
  r.header_read = true;

  const std::int64_t width = std::int64_t{h.TileWidth} * h.TilesAcross;
  const std::int64_t height = std::int64_t{h.TileHeight} * h.TilesDown;
  if (width > kMaxBitmapSide || height > kMaxBitmapSide) return fail(Problem::kPictureTooWide);
  if (width * height > kMaxBitmapPixels) return fail(Problem::kPictureTooManyPixels);
  r.width = width;
  r.height = height;
  r.outputs_written = true;
  r.layout_flags = h.LayoutFlags;
  r.screen_extent = static_cast<std::int32_t>(((h.LayoutFlags & 1) ? width : height) - h.StripSize);

  // Every tile needs its header's 16 bytes: a stream too short for all of
  // them fails before any tile is read.
  r.tiles = std::int64_t{h.TilesAcross} * h.TilesDown;
  std::int64_t p = 16 + 4 * std::int64_t{h.PaletteCount};
  if (p + 16 * r.tiles > size) return fail(Problem::kStreamShortForTiles);

  r.drawn = width * height <= kDrawLimit;
  if (r.drawn) r.pixels.assign(static_cast<std::size_t>(width * height), Rgb{255, 255, 255});
  const auto put = [&r, width](std::int64_t x, std::int64_t y, Rgb colour) {
    if (r.drawn) r.pixels[static_cast<std::size_t>(y * width + x)] = colour;
  };
  const int depth = h.BitsPerPixel;
  const bool palette_depth = depth == 1 || depth == 2 || depth == 4 || depth == 8;
  std::int64_t work = 0;
  std::int64_t tile = 0;
  for (std::int64_t i = 0; i < h.TilesDown; ++i) {
    for (std::int64_t j = 0; j < h.TilesAcross; ++j) {
      ++tile;
      if (p + 16 > size) return fail(Problem::kTileBeyondStream, tile);
      if (s[p] != 'B' || s[p + 1] != 'H') return fail(Problem::kNoTileMagic, tile);
      const std::int64_t row_bytes = Big16(s, p + 2);
      const std::int64_t row_count = Big16(s, p + 4);
      const std::uint32_t data_length = Big32(s, p + 8);
      std::swap(s[p + 2], s[p + 3]);
      std::swap(s[p + 4], s[p + 5]);
      std::swap(s[p + 8], s[p + 11]);
      std::swap(s[p + 9], s[p + 10]);
      const std::int64_t x0 = std::int64_t{h.TileWidth} * j;
      const std::int64_t data = p + 16;
      for (std::int64_t k = 0; k < row_count; ++k) {
        if (++work > kWorkLimit) return std::nullopt;
        const std::int64_t y = std::int64_t{h.TileHeight} * i + k;
        if (y >= height) return fail(Problem::kRowBeyondPicture, tile);
        const std::int64_t start = data + row_bytes * k;
        if (palette_depth && row_bytes > 0) {
          if (start < 0 || start + row_bytes > size) {
            return fail(Problem::kRowDataBeyondStream, tile);
          }
          const int per_byte = 8 / depth;
          work += row_bytes * per_byte;
          if (work > kWorkLimit) return std::nullopt;
          for (std::int64_t b = 0; b < row_bytes; ++b) {
            for (int n = 0; n < per_byte; ++n) {
              const std::int64_t x = x0 + b * per_byte + n;
              if (x >= width) continue;  // not drawn, so not looked up
              const unsigned value = (s[start + b] >> (8 - depth * (n + 1))) & ((1u << depth) - 1);
              const std::int64_t entry = 16 + 4 * std::int64_t{value};
              if (entry + 4 > size) return fail(Problem::kPaletteEntryBeyondStream, tile);
              put(x, y, Rgb{s[entry + 1], s[entry + 2], s[entry + 3]});
            }
          }
        } else if (depth == 16 && h.TileWidth > 0) {
          if (start < 0 || start + 2 * h.TileWidth > size) {
            return fail(Problem::kRowDataBeyondStream, tile);
          }
          work += h.TileWidth;
          if (work > kWorkLimit) return std::nullopt;
          for (std::int64_t x = 0; x < h.TileWidth; ++x) {
            put(x0 + x, y, Colour565(s[start + 2 * x] << 8 | s[start + 2 * x + 1]));
          }
        }
      }
      p = data + data_length;
    }
  }

  // The strip at the right goes to the left edge; how a strip wider than the
  // picture moves is left open, so such pixels go unchecked.
  if ((h.LayoutFlags & 3) == 3 && h.StripSize != 0 && r.drawn) {
    const std::int64_t extent = r.screen_extent;
    if (extent <= 0) {
      r.drawn = false;
    } else {
      const std::vector<Rgb> before = r.pixels;
      for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
          r.pixels[y * width + x] = before[y * width + (x + extent) % width];
        }
      }
    }
  }
  return r;
}

[[noreturn]] void Differs(const char* what, std::int64_t core, std::int64_t plain) {
  std::fprintf(stderr, "decode_fuzz: %s: the core has %lld, a plain reading %lld\n", what,
               static_cast<long long>(core), static_cast<long long>(plain));
  __builtin_trap();
}

void Same(const char* what, std::int64_t core, std::int64_t plain) {
  if (core != plain) Differs(what, core, plain);
}

bool IsTileProblem(Problem problem) {
  return problem == Problem::kTileBeyondStream || problem == Problem::kNoTileMagic ||
         problem == Problem::kRowBeyondPicture || problem == Problem::kRowDataBeyondStream ||
         problem == Problem::kPaletteEntryBeyondStream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> stream(data, data + size);
  // A picture and outputs that a failed decode must leave as they are.
  Bitmap target;
  if (!Bitmap::Make(1, 1, target)) __builtin_trap();
  target.SetPixel(0, 0, Rgb{1, 2, 3});
  const Bitmap before = target;
  std::uint8_t layout_flags = 0xA5;
  std::int32_t screen_extent = -12345;
  const Status decoded = DecodePicture(stream, target, layout_flags, screen_extent);
  PictureFacts facts;
  const Status described = DescribePicture({data, size}, facts);

  const std::optional<Reading> plain = ReadPlainly({data, size});
  if (!plain) return 0;
  const Reading& r = *plain;
  Same("problem", static_cast<int>(decoded.problem()), static_cast<int>(r.problem));
  if (IsTileProblem(r.problem)) Same("failing tile", decoded.values().tile, r.tile);
  if (r.problem == Problem::kNegativeField && decoded.values().name != r.field) {
    Differs("negative field (the plain one is the second)", 0, 1);
  }
  if (r.problem == Problem::kStreamShortForTiles) Same("tiles", decoded.values().first, r.tiles);
  Same("layout flags", layout_flags, r.outputs_written ? r.layout_flags : 0xA5);
  Same("screen extent", screen_extent, r.outputs_written ? r.screen_extent : -12345);

  Same("describing succeeds", described.ok(), r.header_read);
  if (r.header_read) {
    const PictureHeader& h = facts.header;
    Same("described layout flags", h.LayoutFlags, r.header.LayoutFlags);
    Same("described strip size", h.StripSize, r.header.StripSize);
    Same("described tile width", h.TileWidth, r.header.TileWidth);
    Same("described tile height", h.TileHeight, r.header.TileHeight);
    Same("described tiles across", h.TilesAcross, r.header.TilesAcross);
    Same("described tiles down", h.TilesDown, r.header.TilesDown);
    Same("described depth", h.BitsPerPixel, r.header.BitsPerPixel);
    Same("described palette count", h.PaletteCount, r.header.PaletteCount);
    Same("described width", facts.width, std::int64_t{r.header.TileWidth} * r.header.TilesAcross);
    Same("described height", facts.height, std::int64_t{r.header.TileHeight} * r.header.TilesDown);
    if (r.outputs_written) Same("described screen extent", facts.screen_extent, r.screen_extent);
  } else {
    Same("describing's problem", static_cast<int>(described.problem()),
         static_cast<int>(r.problem));
  }

  if (!decoded) {
    if (!(target == before)) Differs("a failed decode changed the picture", 1, 0);
    return 0;
  }
  Same("width", target.Width(), r.width);
  Same("height", target.Height(), r.height);
  if (!r.drawn) return 0;
  for (std::int64_t y = 0; y < r.height; ++y) {
    for (std::int64_t x = 0; x < r.width; ++x) {
      const Rgb core = target.Pixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
      const Rgb own = r.pixels[static_cast<std::size_t>(y * r.width + x)];
      if (!(core == own)) {
        std::fprintf(stderr,
                     "decode_fuzz: pixel %lld, %lld: the core has %d %d %d, a plain "
                     "reading %d %d %d\n",
                     static_cast<long long>(x), static_cast<long long>(y), core.red, core.green,
                     core.blue, own.red, own.green, own.blue);
        __builtin_trap();
      }
    }
  }
  return 0;
}
