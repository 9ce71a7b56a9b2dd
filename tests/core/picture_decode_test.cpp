/*
 * Tests DecodePicture, which turns a "BD" picture stream of "BH" tiles into a Bitmap and reports a
 * layout flags byte and an extent. The streams come from fixture builders, laid out field by field
 * with BuildPictureStream or made from a bitmap with EncodePicture. The tests cover colour
 * expansion at 16 bits, palette lookup at 1 to 8 bits, and tile rows that overrun their tile or
 * reach into other stream bytes. They also cover the layout outputs and failures, which leave the
 * target bitmap as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capture_builder.h"
#include "core/capture/picture_stream.h"

namespace velkaron {
namespace {

using fixtures::BuildPictureStream;
using fixtures::Bytes;
using fixtures::PictureDesc;
using fixtures::TileDesc;

struct Decoded {
  Status status = Status::Ok();
  Bitmap picture;
  // These are sentinels: the failure test compares extent with -12345 to tell whether the decode
  // wrote its outputs before failing.
  std::uint8_t flags = 0xEE;
  std::int32_t extent = -12345;
};

// The stream is taken by value because the decode works on the buffer it is handed, converting
// headers in place as the palette test shows.
Decoded Decode(Bytes stream) {
  Decoded d;
  d.status = DecodePicture(stream, d.picture, d.flags, d.extent);
  return d;
}

// One tile of a single row of 16-bit pixels.
PictureDesc OneRow16(const Bytes& pixel_bytes) {
  // Two bytes per 16-bit pixel, so RowBytes covers exactly the one row.
  const auto width = static_cast<std::int16_t>(pixel_bytes.size() / 2);
  return PictureDesc{
      .tile_width = width,
      .tile_height = 1,
      .tiles_across = 1,
      .tiles_down = 1,
      .bits_per_pixel = 16,
      .tiles = {TileDesc{
          .row_bytes = static_cast<std::int16_t>(2 * width), .row_count = 1, .data = pixel_bytes}}};
}

// A one-pixel 8-bit picture of the given palette and pixel value, with
// trailer bytes after its tile.
Bytes OnePixel8(const std::vector<Rgb>& palette, std::uint8_t value, const Bytes& trailer = {}) {
  return BuildPictureStream({.tile_width = 1,
                             .tile_height = 1,
                             .tiles_across = 1,
                             .tiles_down = 1,
                             .bits_per_pixel = 8,
                             .palette = palette,
                             .tiles = {TileDesc{.row_bytes = 1, .row_count = 1, .data = {value}}},
                             .trailer = trailer});
}

TEST(DecodePicture, ExpandsFiveSixFiveByRepeatingLowBits) {
  struct Case {
    std::uint8_t high, low;
    Rgb expected;
  };
  // Pixels are high byte first. Each field widens by copying its own low bits into the freed low
  // bits. In 0x0821, red, green and blue are all 1, giving (1<<3)|1 = 9 and (1<<2)|1 = 5. In
  // 0x8410, red is 16, whose low three bits are 0, giving exactly 128.
  const Case cases[] = {
      {0xFF, 0xFF, {255, 255, 255}}, {0x00, 0x00, {0, 0, 0}},   {0x84, 0x10, {128, 128, 128}},
      {0x08, 0x21, {9, 5, 9}},       {0xF8, 0x00, {255, 0, 0}}, {0x07, 0xE0, {0, 255, 0}},
      {0x00, 0x1F, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    Decoded d = Decode(BuildPictureStream(OneRow16({c.high, c.low})));
    ASSERT_TRUE(d.status.ok()) << d.status.reason();
    EXPECT_EQ(d.picture.Pixel(0, 0), c.expected) << int{c.high} << " " << int{c.low};
  }
}

TEST(DecodePicture, SixteenBitRowsOfEveryWidthExpandEveryValue) {
  // Widths around the eight-pixel steps of the fast path, values spread
  // over the whole 16-bit range.
  std::uint32_t seed = 12345;
  for (int width = 1; width <= 41; ++width) {
    Bytes row;
    std::vector<std::uint16_t> values;
    for (int x = 0; x < width; ++x) {
      // A fixed linear congruential sequence, so every run checks the same values.
      seed = seed * 1103515245u + 12345u;
      const auto v = static_cast<std::uint16_t>(seed >> 8);
      values.push_back(v);
      // High byte first, the order the decode reads.
      row.push_back(static_cast<std::uint8_t>(v >> 8));
      row.push_back(static_cast<std::uint8_t>(v));
    }
    Decoded d = Decode(BuildPictureStream(OneRow16(row)));
    ASSERT_TRUE(d.status.ok()) << d.status.reason();
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(d.picture.Pixel(x, 0), fixtures::Expand565(values[x]))
          << "width " << width << " x " << x;
    }
  }
}

// The palette entries a row's expected text names: hexadecimal, one digit a
// pixel (two at 8 bits), spaces for the reader.
std::vector<int> EntriesOf(std::string_view text, int depth) {
  std::string digits;
  for (char c : text) {
    if (c != ' ') digits += c;
  }
  // Two digits per pixel only at 8 bits; at 4 bits, "1b" names entries 1 and 11.
  const std::size_t per_pixel = depth == 8 ? 2 : 1;
  std::vector<int> entries;
  for (std::size_t i = 0; i < digits.size(); i += per_pixel) {
    entries.push_back(std::stoi(digits.substr(i, per_pixel), nullptr, 16));
  }
  return entries;
}

TEST(DecodePicture, PalettePixelsOfEveryDepth) {
  // Two tiles side by side, each two rows of three data bytes; the pixels'
  // palette entries of each picture row in packing order.
  const Bytes left = {0x1B, 0xE4, 0x80, 0x01, 0x3C, 0xA5};
  const Bytes right = {0xF0, 0x0F, 0x5A, 0xC3, 0x69, 0x05};
  struct Case {
    int depth;
    const char* rows[2];
  };
  // Pixels pack from the high bit down: at 2 bits, 0x1B is 00 01 10 11, entries 0 1 2 3. Each
  // picture row is the left tile's three bytes, then the right tile's three.
  const Case cases[] = {
      {1,
       {"00011011 11100100 10000000 11110000 00001111 01011010",
        "00000001 00111100 10100101 11000011 01101001 00000101"}},
      {2, {"0123 3210 2000 3300 0033 1122", "0001 0330 2211 3003 1221 0011"}},
      {4, {"1b e4 80 f0 0f 5a", "01 3c a5 c3 69 05"}},
      {8, {"1b e4 80 f0 0f 5a", "01 3c a5 c3 69 05"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth);
    std::vector<Rgb> palette;
    // Every entry gets its own green of 255 - i, so a pixel read from the wrong entry shows.
    for (int i = 0; i < (1 << c.depth); ++i) {
      palette.push_back(Rgb{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                            static_cast<std::uint8_t>(i ^ 0x5A)});
    }
    // Three bytes per row at every depth: 24 pixels at 1 bit, down to 3 at 8 bits.
    const auto width = static_cast<std::int16_t>(3 * 8 / c.depth);
    Decoded d = Decode(
        BuildPictureStream({.tile_width = width,
                            .tile_height = 2,
                            .tiles_across = 2,
                            .tiles_down = 1,
                            .bits_per_pixel = static_cast<std::uint8_t>(c.depth),
                            .palette = palette,
                            .tiles = {TileDesc{.row_bytes = 3, .row_count = 2, .data = left},
                                      TileDesc{.row_bytes = 3, .row_count = 2, .data = right}}}));
    ASSERT_TRUE(d.status.ok()) << d.status.reason();
    ASSERT_EQ(d.picture.Width(), 2 * width);
    for (int y = 0; y < 2; ++y) {
      const std::vector<int> entries = EntriesOf(c.rows[y], c.depth);
      ASSERT_EQ(entries.size(), 2u * width);
      for (int x = 0; x < 2 * width; ++x) {
        EXPECT_EQ(d.picture.Pixel(x, y), palette[entries[x]]) << x << "," << y;
      }
    }
  }
}

TEST(DecodePicture, PixelValuesReadTheStreamBytesTheirPaletteEntryNames) {
  // With one palette entry, entry 1 is the first tile header's bytes 0 to 3
  // and the entries past it the bytes that follow, each read as the decode
  // has left it: bytes 1 to 3 are red, green and blue.
  Bytes byte_zero = OnePixel8({{10, 20, 30}}, 0);
  // Byte 16 is entry 0's byte 0, which the colour does not use, so the pixel stays {10, 20, 30}.
  byte_zero[16] = 0x99;
  // Entry 6 is the second tile's header bytes 0 to 3: the first tile reads
  // them as the file has them, the second after its header was converted.
  const Bytes later_header =
      BuildPictureStream({.tile_width = 1,
                          .tile_height = 1,
                          .tiles_across = 2,
                          .tiles_down = 1,
                          .bits_per_pixel = 8,
                          .palette = {{1, 2, 3}},
                          .tiles = {TileDesc{.row_bytes = 1, .row_count = 1, .data = {6, 0, 0, 0}},
                                    TileDesc{.row_bytes = 1, .row_count = 1, .data = {6}}}});
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<Rgb> row;  // row 0 when the decode succeeds
    const char* reason;    // else why it fails
  };
  // An entry needs all four bytes inside the stream. With three trailer bytes, entry 5 ends
  // exactly at the stream's end and reads; entry 6 starts there and fails. With two trailer bytes,
  // entry 5 is cut and fails.
  const std::vector<Case> cases = {
      {"byte 0 of an entry", byte_zero, {{10, 20, 30}}, nullptr},
      {"past the palette", OnePixel8({{1, 2, 3}}, 1), {{'H', 0x01, 0x00}}, nullptr},
      // Entry 5 is the data byte and the three trailer bytes that end the stream.
      {"last entry inside the stream",
       OnePixel8({{1, 2, 3}}, 5, {0x0A, 0x0B, 0x0C}),
       {{0x0A, 0x0B, 0x0C}},
       nullptr},
      {"entry starting at the stream's end",
       OnePixel8({{1, 2, 3}}, 6, {0x0A, 0x0B, 0x0C}),
       {},
       "palette entry beyond the stream"},
      {"entry cut by the stream's end",
       OnePixel8({{1, 2, 3}}, 5, {0x0A, 0x0B}),
       {},
       "palette entry beyond the stream"},
      {"entry far beyond the stream",
       OnePixel8({{1, 2, 3}}, 200),
       {},
       "palette entry beyond the stream"},
      {"later tile header", later_header, {{'H', 0x00, 0x01}, {'H', 0x01, 0x00}}, nullptr},
      // Row 0 is met first: its entry, not row 1's bytes, is what fails.
      {"entry beyond the stream, then a row beyond it",
       BuildPictureStream({.tile_width = 1,
                           .tile_height = 2,
                           .tiles_across = 1,
                           .tiles_down = 1,
                           .bits_per_pixel = 8,
                           .palette = {{1, 2, 3}},
                           .tiles = {TileDesc{.row_bytes = 1, .row_count = 2, .data = {200}}}}),
       {},
       "palette entry beyond the stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d = Decode(c.stream);
    // Failing cases only check that the reason contains the expected words.
    if (c.reason) {
      EXPECT_FALSE(d.status.ok());
      EXPECT_NE(d.status.reason().find(c.reason), std::string::npos) << d.status.reason();
      continue;
    }
    ASSERT_TRUE(d.status.ok()) << d.status.reason();
    ASSERT_EQ(d.picture.Width(), static_cast<std::int32_t>(c.row.size()));
    for (std::size_t x = 0; x < c.row.size(); ++x) {
      EXPECT_EQ(d.picture.Pixel(static_cast<std::int32_t>(x), 0), c.row[x]) << x;
    }
  }
}

TEST(DecodePicture, SurplusPixelsSpillIntoNextTileOrOffTheEdge) {
  // 1-bit tiles 12 wide with RowBytes 2: 16 pixels a row. In the first tile
  // the 4 surplus pixels are overwritten by the second tile; in the second
  // they fall off the picture.
  const std::vector<Rgb> palette = {{0, 0, 0}, {255, 0, 0}};
  // Two tiles of 12 make the picture 24 wide. The first tile's 16 red pixels run to x 15. The
  // second tile starts at x 12 and paints 12 to 15 black, and its own four set bits land at x 24
  // to 27, off the picture.
  PictureDesc desc{.tile_width = 12,
                   .tile_height = 1,
                   .tiles_across = 2,
                   .tiles_down = 1,
                   .bits_per_pixel = 1,
                   .palette = palette,
                   .tiles = {TileDesc{.row_bytes = 2, .row_count = 1, .data = {0xFF, 0xFF}},
                             TileDesc{.row_bytes = 2, .row_count = 1, .data = {0x00, 0x0F}}}};
  Decoded d = Decode(BuildPictureStream(desc));
  ASSERT_TRUE(d.status.ok()) << d.status.reason();
  ASSERT_EQ(d.picture.Width(), 24);
  for (int x = 0; x < 24; ++x) {
    EXPECT_EQ(d.picture.Pixel(x, 0), x < 12 ? palette[1] : palette[0]) << x;
  }
  // With the second tile drawing nothing (RowCount 0) the spill shows.
  desc.tiles[1].row_count = 0;
  d = Decode(BuildPictureStream(desc));
  ASSERT_TRUE(d.status.ok());
  EXPECT_EQ(d.picture.Pixel(15, 0), palette[1]);
  // x 16 is drawn by no tile and keeps white, the colour of undrawn pixels.
  EXPECT_EQ(d.picture.Pixel(16, 0), (Rgb{255, 255, 255}));
}

TEST(DecodePicture, SixteenBitRowsReadOnIntoTheNextRow) {
  // TileWidth 2 but RowBytes 2: row 0's second pixel is row 1's first.
  Decoded d = Decode(BuildPictureStream(
      {.tile_width = 2,
       .tile_height = 2,
       .tiles_across = 1,
       .tiles_down = 1,
       .bits_per_pixel = 16,
       .tiles = {
           TileDesc{.row_bytes = 2, .row_count = 2, .data = {0xF8, 0, 0x07, 0xE0, 0, 0x1F}}}}));
  // Row y starts y times RowBytes into the data and reads TileWidth pixels from there, so row 1
  // starts at byte 2, the second pixel of row 0.
  ASSERT_TRUE(d.status.ok()) << d.status.reason();
  EXPECT_EQ(d.picture.Pixel(0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(d.picture.Pixel(1, 0), (Rgb{0, 255, 0}));
  EXPECT_EQ(d.picture.Pixel(0, 1), (Rgb{0, 255, 0}));
  EXPECT_EQ(d.picture.Pixel(1, 1), (Rgb{0, 0, 255}));
}

TEST(DecodePicture, TallTileDrawsIntoLowerTilesWhichDrawLater) {
  // The first tile's RowCount of 3 paints rows 0 to 2 red. The second tile, drawn later, paints
  // row 1 blue. The third draws nothing, so row 2 keeps the red.
  PictureDesc desc{
      .tile_width = 1,
      .tile_height = 1,
      .tiles_across = 1,
      .tiles_down = 3,
      .bits_per_pixel = 16,
      .tiles = {TileDesc{.row_bytes = 2, .row_count = 3, .data = {0xF8, 0, 0xF8, 0, 0xF8, 0}},
                TileDesc{.row_bytes = 2, .row_count = 1, .data = {0, 0x1F}},
                TileDesc{.row_bytes = 2, .row_count = 0, .data = {}}}};
  Decoded d = Decode(BuildPictureStream(desc));
  ASSERT_TRUE(d.status.ok()) << d.status.reason();
  EXPECT_EQ(d.picture.Pixel(0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(d.picture.Pixel(0, 1), (Rgb{0, 0, 255}));
  EXPECT_EQ(d.picture.Pixel(0, 2), (Rgb{255, 0, 0}));
  // The same tall tile in the last row reaches below the picture.
  desc.tiles[2].row_count = 2;
  desc.tiles[2].data = {0, 0, 0, 0};
  d = Decode(BuildPictureStream(desc));
  EXPECT_FALSE(d.status.ok());
  EXPECT_NE(d.status.reason().find("row beyond the picture"), std::string::npos);
}

TEST(DecodePicture, DataLengthPlacesTheNextTile) {
  // A longer DataLength skips bytes; a shorter one puts the next header
  // inside the bytes this tile's rows read.
  PictureDesc longer{
      .tile_width = 1,
      .tile_height = 1,
      .tiles_across = 2,
      .tiles_down = 1,
      .bits_per_pixel = 16,
      .tiles = {
          TileDesc{.row_bytes = 2, .row_count = 1, .data_length = 5, .data = {0xF8, 0, 9, 9, 9}},
          TileDesc{.row_bytes = 2, .row_count = 1, .data = {0, 0x1F}}}};
  // DataLength 5 puts the second tile after the three 9 bytes, which no row reads.
  Decoded d = Decode(BuildPictureStream(longer));
  ASSERT_TRUE(d.status.ok()) << d.status.reason();
  EXPECT_EQ(d.picture.Pixel(1, 0), (Rgb{0, 0, 255}));

  PictureDesc shorter{
      .tile_width = 1,
      .tile_height = 1,
      .tiles_across = 2,
      .tiles_down = 1,
      .bits_per_pixel = 16,
      .tiles = {TileDesc{.row_bytes = 2, .row_count = 1, .data_length = 0, .data = {}},
                TileDesc{.row_bytes = 2, .row_count = 1, .data = {0, 0x1F}}}};
  // DataLength 0 starts the second header where this tile's data would be, so this tile's row
  // reads that header's first two bytes.
  d = Decode(BuildPictureStream(shorter));
  ASSERT_TRUE(d.status.ok()) << d.status.reason();
  EXPECT_EQ(d.picture.Pixel(0, 0), fixtures::Expand565(0x4248));  // "BH" read as a pixel
}

TEST(DecodePicture, LayoutFactsAndStripMove) {
  struct Case {
    std::uint8_t flags;
    std::uint8_t strip;
    std::int32_t extent;
    bool moved;
  };
  // A 10 x 4 picture.
  const Case cases[] = {
      {0x03, 3, 7, true},     // side strip moved first
      {0x03, 0, 10, false},   // nothing to move
      {0x02, 3, 1, false},    // strip first alone: rows
      {0x01, 3, 7, false},    // side strip alone
      {0x00, 5, -1, false},   // strip larger than the height
      {0x03, 12, -2, false},  // strip wider than the picture
      {0xFF, 3, 7, true},     // the other bits are copied, not read
  };
  Bitmap card = fixtures::TestCard(10, 4);
  for (const Case& c : cases) {
    // Tiles of 5 x 2 cover the 10 x 4 card as a 2 x 2 grid.
    Decoded d = Decode(fixtures::EncodePicture(card, {.bits_per_pixel = 16,
                                                      .tile_width = 5,
                                                      .tile_height = 2,
                                                      .layout_flags = c.flags,
                                                      .strip_size = c.strip}));
    ASSERT_TRUE(d.status.ok()) << d.status.reason();
    EXPECT_EQ(d.flags, c.flags);
    EXPECT_EQ(d.extent, c.extent) << int{c.flags};
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 10; ++x) {
        // In a moved picture, columns 0 to 2 show card columns 7 to 9 and the rest shift right by
        // 3: the right strip is rotated to the front.
        const int from = c.moved ? (x < 3 ? x + 7 : x - 3) : x;
        // Expected colours go through 565 and back, the precision a 16-bit stream keeps.
        EXPECT_EQ(d.picture.Pixel(x, y), fixtures::Expand565(fixtures::Rgb565(card.Pixel(from, y))))
            << "flags " << int{c.flags} << " at " << x << "," << y;
      }
    }
  }
}

TEST(DecodePicture, SizesWithoutTilesAndUndrawnDepths) {
  // No tiles across: an empty picture, outputs written.
  Decoded d = Decode(BuildPictureStream({.layout_flags = 1,
                                         .strip_size = 2,
                                         .tile_width = 8,
                                         .tile_height = 8,
                                         .tiles_across = 0,
                                         .tiles_down = 3}));
  ASSERT_TRUE(d.status.ok());
  EXPECT_EQ(d.picture.Width(), 0);
  EXPECT_EQ(d.picture.Height(), 24);
  EXPECT_EQ(d.flags, 1);
  // With 0x01 set, the extent is width minus strip, 0 - 2 = -2, though nothing is drawn.
  EXPECT_EQ(d.extent, -2);

  // 12 bits per pixel: a white picture of the full size.
  d = Decode(
      BuildPictureStream({.tile_width = 2,
                          .tile_height = 2,
                          .tiles_across = 2,
                          .tiles_down = 1,
                          .bits_per_pixel = 12,
                          .tiles = {TileDesc{.row_bytes = 3, .row_count = 2, .data = Bytes(6, 0)},
                                    TileDesc{.row_bytes = 3, .row_count = 2, .data = Bytes(6, 0)}},
                          .trailer = Bytes(1000, 0x5A)}));
  ASSERT_TRUE(d.status.ok());
  EXPECT_EQ(d.picture.Width(), 4);
  // Nothing is drawn at 12 bits, so every pixel stays white, and the 1000 trailer bytes leave no
  // trace.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(d.picture.Pixel(x, 1), (Rgb{255, 255, 255}));
}

TEST(DecodePicture, FailuresLeaveTheTargetAndSayWhy) {
  const Bytes good = BuildPictureStream(OneRow16({0xF8, 0x00}));
  const auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  struct Case {
    const char* name;
    Bytes stream;
    bool outputs_written;
    const char* reason;
  };
  // Header fields are big-endian signed 16-bit values. 0x80 in byte 4 turns a tile width of 1 into
  // 0x8001, -32767; 0xFF in byte 14 makes the palette count 0xFF00, -256. A tile width of 0x7FFF
  // across 2 tiles gives 65534. With both sides at 0x7F01, each is 32513, within 32767, but 32513
  // squared far exceeds 67108864.
  const std::vector<Case> cases = {
      {"short stream", Bytes{'B', 'D', 0, 0}, false, "shorter than a picture header"},
      {"no magic", with([](Bytes& b) { b[1] = 'X'; }), false, "no BD header"},
      {"negative width", with([](Bytes& b) { b[4] = 0x80; }), false, "negative tile width -32767"},
      {"negative palette", with([](Bytes& b) { b[14] = 0xFF; }), false,
       "negative palette count -256"},
      {"too wide", with([](Bytes& b) {
         b[4] = 0x7F;
         b[5] = 0xFF;
         b[8] = 0;
         b[9] = 2;
       }),
       false, "picture too large: 65534 × 1 pixels (at most 32767 per side)"},
      {"too many pixels", with([](Bytes& b) {
         b[4] = 0x7F;
         b[6] = 0x7F;
       }),
       false, "picture too large: 32513 × 32513 pixels (at most 67108864 in all)"},
      {"too short for its tiles", Bytes(good.begin(), good.begin() + 20), true,
       "stream too short for its 1 tile"},
      {"tile beyond stream",
       BuildPictureStream(
           {.tile_width = 1,
            .tile_height = 1,
            .tiles_across = 2,
            .tiles_down = 1,
            .bits_per_pixel = 16,
            .tiles = {TileDesc{.row_bytes = 2, .row_count = 1, .data_length = 40, .data = {0, 0}},
                      TileDesc{.row_bytes = 2, .row_count = 1, .data = {0, 0}}}}),
       true, "tile 2 lies beyond the stream"},
      {"tile magic", with([](Bytes& b) { b[17] = 'X'; }), true, "tile 1 has no BH header"},
      {"row beyond picture", with([](Bytes& b) { b[21] = 2; }), true, "row beyond the picture"},
      {"row data beyond stream", Bytes(good.begin(), good.end() - 1), true, "row data beyond"},
      {"row before stream start", with([](Bytes& b) {
         // Bytes 18 and 19 become 0xFF00, -256 read signed. With two rows in a two-high picture,
         // the second row's data would begin before the stream, and it fails with the same reason
         // as data past the end.
         b[18] = 0xFF;
         b[19] = 0x00;
         b[21] = 2;
         b[6] = 0;
         b[7] = 2;
       }),
       true, "row data beyond"},
  };
  for (const Case& c : cases) {
    Decoded d;
    // A 3 x 3 bitmap with one marked pixel, so comparing after the decode proves a failure left
    // the target as it was.
    ASSERT_TRUE(Bitmap::Make(3, 3, d.picture));
    d.picture.SetPixel(1, 1, Rgb{1, 2, 3});
    const Bitmap before = d.picture;
    Bytes stream = c.stream;
    d.status = DecodePicture(stream, d.picture, d.flags, d.extent);
    EXPECT_FALSE(d.status.ok()) << c.name;
    EXPECT_NE(d.status.reason().find(c.reason), std::string::npos)
        << c.name << ": " << d.status.reason();
    EXPECT_TRUE(d.picture == before) << c.name;
    // Header errors come before flags and extent are written; errors from the tiles onward come
    // after. The bitmap is untouched either way.
    EXPECT_EQ(d.extent != -12345, c.outputs_written) << c.name;
  }
}

TEST(DecodePicture, TinyStreamsThatDeclareLargePicturesFailWithTheirReason) {
  for (const auto& [stream, reason] : fixtures::TinyStreamsOfLargePictures()) {
    EXPECT_LT(stream.size(), 64u) << reason;
    const Decoded d = Decode(stream);
    EXPECT_FALSE(d.status.ok()) << reason;
    // The reason must equal the paired text exactly, not merely contain it.
    EXPECT_EQ(d.status.reason(), reason);
  }
}

TEST(DecodePicture, EncodedPicturesOfEveryDepthRoundTrip) {
  // A picture made only of palette colours decodes to itself.
  const Bitmap card = fixtures::TestCard(64, 48);
  for (int depth : {1, 2, 4, 8}) {
    const fixtures::EncodeOptions options{
        .bits_per_pixel = depth, .tile_width = 32, .tile_height = 16};
    // Tiles of 32 x 16 cover the 64 x 48 card as 2 x 3. The first decode yields only palette
    // colours, so encoding that result again and decoding it must reproduce it exactly.
    Decoded first = Decode(fixtures::EncodePicture(card, options));
    ASSERT_TRUE(first.status.ok()) << first.status.reason();
    Decoded second = Decode(fixtures::EncodePicture(first.picture, options));
    ASSERT_TRUE(second.status.ok());
    EXPECT_TRUE(first.picture == second.picture) << depth;
    EXPECT_EQ(first.picture.Width(), 64);
    EXPECT_EQ(first.picture.Height(), 48);
  }
}

}  // namespace
}  // namespace velkaron
