// Writes the seed inputs of every fuzz target into <root>/<target>/, made by
// the fixture builder: good captures of every depth and broken variants.
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "capture_builder.h"
#include "core/capture/picture_stream.h"
#include "core/export/bmp_file.h"
#include "core/settings/comma_text.h"
#include "core/settings/ini_file.h"

using namespace velkaron;
using namespace velkaron::fixtures;

namespace {

using Seeds = std::map<std::string, Bytes>;

Seeds PictureSeeds() {
  Seeds seeds;
  const Bitmap card = TestCard(16, 16);
  for (int depth : {1, 2, 4, 8, 16}) {
    seeds["depth" + std::to_string(depth)] =
        EncodePicture(card, {.bits_per_pixel = depth, .tile_width = 8, .tile_height = 8});
  }
  seeds["strip_first"] = EncodePicture(card, {.bits_per_pixel = 16,
                                              .tile_width = 8,
                                              .tile_height = 8,
                                              .layout_flags = 3,
                                              .strip_size = 4});
  PictureDesc odd =
      EncodePictureDesc(card, {.bits_per_pixel = 1, .tile_width = 8, .tile_height = 8});
  odd.tiles[0].row_bytes = 3;
  odd.tiles[1].data_length = 2;
  odd.tiles[2].row_count = 12;
  odd.palette_count = 1;
  seeds["odd_tiles"] = BuildPictureStream(odd);
  PictureDesc wrong =
      EncodePictureDesc(card, {.bits_per_pixel = 8, .tile_width = 8, .tile_height = 8});
  wrong.tiles[1].magic = {'B', 'X'};
  seeds["second_tile_magic"] = BuildPictureStream(wrong);
  seeds["twelve_bit"] = BuildPictureStream(
      {.tile_width = 4,
       .tile_height = 4,
       .tiles_across = 1,
       .tiles_down = 1,
       .bits_per_pixel = 12,
       .tiles = {TileDesc{.row_bytes = 6, .row_count = 4, .data = Bytes(24, 0xAB)}}});
  seeds["empty_picture"] = BuildPictureStream({.tile_width = 4, .tile_height = 4});
  return seeds;
}

// The picture seeds and tiny streams that declare a huge picture.
Seeds DecodeSeeds() {
  Seeds seeds = PictureSeeds();
  // An 8-bit picture of four colours, too short a stream for the entries of
  // most values, whole and with its last tile's rows cut short.
  const std::vector<Rgb> four = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
  const Bytes few = EncodePicture(
      TestCard(16, 16), {.bits_per_pixel = 8, .tile_width = 8, .tile_height = 8, .palette = four});
  seeds["few_colours"] = few;
  seeds["few_colours_cut"] = Bytes(few.begin(), few.end() - 9);
  // The first tile's first pixel names an entry beyond the stream too.
  Bytes missing_entry = seeds["few_colours_cut"];
  missing_entry[16 + 4 * four.size() + 16] = 200;
  seeds["few_colours_missing_entry"] = missing_entry;
  int n = 0;
  for (const BrokenStream& broken : TinyStreamsOfLargePictures()) {
    seeds["tiny_large_" + std::to_string(++n)] = broken.stream;
  }
  return seeds;
}

Seeds FileSeeds() {
  Seeds seeds;
  for (const auto& [name, stream] : PictureSeeds()) {
    seeds[name + "_bsv"] = stream;
    seeds[name + "_pdb"] = WrapAsPdb(stream, {.record_size = 64});
  }
  const Bytes stream = PictureSeeds()["depth16"];
  seeds["pdb_no_two_bytes"] =
      WrapAsPdb(stream, {.record_size = 100, .two_bytes_after_list = false});
  seeds["pdb_broken_block"] = WrapAsPdb(stream, {.record_size = 100, .broken_block = 1});
  seeds["pdb_app_info"] = WrapAsPdb(stream, {.app_info = Bytes(40, 7)});
  seeds["pdb_count_too_big"] = WrapAsPdb(stream, {.record_size = 200, .forced_record_count = 9});
  return seeds;
}

Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Capture files behind a few bytes that choose the options.
Seeds WithChoices(const std::vector<Bytes>& choices) {
  Seeds seeds;
  std::size_t n = 0;
  for (const auto& [name, file] : FileSeeds()) {
    Bytes seed = choices[n++ % choices.size()];
    seed.insert(seed.end(), file.begin(), file.end());
    seeds[name] = seed;
  }
  return seeds;
}

// The loader's piece sizes: up to 2^(first byte % 14) bytes each.
Seeds PixbufLoaderSeeds() {
  Seeds seeds = WithChoices({{0}, {3}, {9}, {13}, {255}});
  for (const auto& [name, stream] : DecodeSeeds()) {
    Bytes seed = {7};
    seed.insert(seed.end(), stream.begin(), stream.end());
    seeds[name] = seed;
  }
  return seeds;
}

// Cut, frame (none, inside, around), BMP or PNG, a colour, the name's kind.
Seeds ConversionSeeds() {
  return WithChoices({{0, 0, 0, 0, 0},
                      {1 | 8, 255, 0, 0, 1},
                      {2 | 8, 0, 128, 255, 0},
                      {1 | 4, 9, 9, 9, 1},
                      {4 | 8, 1, 2, 3, 2}});
}

// The longest side (two bytes) and the name's kind.
Seeds ThumbnailSeeds() {
  return WithChoices({{0, 128, 0}, {1, 0, 1}, {0, 7, 0}, {0, 1, 1}, {0, 0, 0}});
}

// A row length in bytes (two bytes), a CRC to go on from (four), where to
// cut the data (two), then the BMP of a picture.
Seeds DeflateSeeds() {
  Seeds seeds;
  std::uint8_t n = 0;
  for (const auto& [name, stream] : PictureSeeds()) {
    Bitmap picture;
    std::uint8_t flags = 0;
    std::int32_t extent = 0;
    Bytes copy = stream;
    if (!DecodePicture(copy, picture, flags, extent)) continue;
    const std::size_t row = picture.Stride();
    // From 0 and from other values; cut in the header, a row or between rows.
    const std::uint8_t start = n % 3 == 0 ? 0 : static_cast<std::uint8_t>(0x5A + n);
    const std::size_t cut = std::array<std::size_t, 3>{14, 54 + row / 2, 54 + 2 * row}[n % 3];
    ++n;
    Bytes seed = {static_cast<std::uint8_t>(row >> 8),
                  static_cast<std::uint8_t>(row),
                  start,
                  0x12,
                  0x34,
                  start,
                  static_cast<std::uint8_t>(cut >> 8),
                  static_cast<std::uint8_t>(cut)};
    const Bytes bmp = EncodeBmp(picture);
    seed.insert(seed.end(), bmp.begin(), bmp.end());
    seeds[name] = seed;
  }
  seeds["empty"] = Bytes(8, 0);
  // Rows that repeat from the first on, going on from a value not 0.
  Bytes repeated = {0, 8, 0xDE, 0xAD, 0xBE, 0xEF, 0, 20};
  repeated.insert(repeated.end(), 64, 0x77);
  seeds["repeated_rows"] = repeated;
  return seeds;
}

Seeds UriSeeds() {
  Seeds seeds;
  seeds["plain"] = BytesOf("file:///home/me/QVL0001.PDB");
  seeds["host"] = BytesOf("file://localhost/tmp/caf%E9%20x.bsv?q#f");
  seeds["nul"] = BytesOf("file:///tmp/QVL0003.BSV%00.bsv");
  seeds["bad_escapes"] = BytesOf("file:///a%4G%G1%");
  seeds["list"] = BytesOf(
      "# from a file manager\r\nfile:///a/%83%4C.PDB\r\nhttp://x/y\r\n\r\n"
      "file:///b/QVL0002.bsv\r\n");
  seeds["mask"] = BytesOf("*a*a*[!b-d]?.p[dD]b\nQVL0001.pdb");
  seeds["name"] = Bytes{'/', 'x', 0xE9, '/', 0x83, 0x5C, '.', 'p', 'd', 'b'};
  return seeds;
}

Seeds UserDirsSeeds() {
  using namespace std::string_literals;
  Seeds seeds;
  seeds["as_made"] = BytesOf(
      "# This file is written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  seeds["absolute"] = BytesOf("  XDG_PICTURES_DIR=\"/data/Bilder/\"\n");
  seeds["switched_off"] = BytesOf("XDG_PICTURES_DIR=\"$HOME/\"\n");
  seeds["odd"] = BytesOf(
      "XDG_PICTURES_DIR=$HOME/x\nXDG_PICTURES_DIR=\"rel\"\n"
      "XDG_PICTURES_DIR=\"$HOMEx\"\nXDG_PICTURES_DIR=\"/a\0b\""s);
  return seeds;
}

// Settings texts: one as the program writes it, and hand-edited ones with
// every form the reader has a rule for.
Seeds SettingsSeeds() {
  IniFile written = IniFile::FromText("");
  const std::string list = CommaText({"/media/palm card", "/home/me/caps", "/データ/写真 \"1\""});
  written.WriteString("Save", "OutputFolder", "/home/me/out");
  written.WriteString("CollFolList", "List", StoredCommaText(list));
  written.WriteInteger("CollFolList", "NowSelect", 2);
  written.WriteBool("Option", "DrawFrame", true);
  written.WriteBool("Option", "FrameWithin", false);
  written.WriteBool("Option", "ScreenOnly", true);
  written.WriteInteger("Option", "FrameColor", 0x0000FF);
  written.WriteBool("SaveOption", "AfterClear", true);
  written.WriteBool("SaveOption", "AfterDelete", false);

  Seeds seeds;
  seeds["as_written"] = BytesOf(written.Text());
  seeds["empty"] = Bytes();
  seeds["hand_edited"] = BytesOf(
      "\xEF\xBB\xBF; settings\r\n[ save ]\r\n  outputfolder = \"/a b\" \r\n\r\n"
      "[Option]\r\nDrawFrame=yes\r\nFrameColor=$FF\r\n[option]\r\nDrawFrame=1\r\n"
      "[SaveOption]\r\nAfterDelete=2");
  seeds["integer_forms"] = BytesOf(
      "[CollFolList]\nList=\nNowSelect=\" -5\"\n[Option]\nFrameColor=0x7FFFFFFF\n"
      "DrawFrame=2147483648\nScreenOnly=$\nFrameWithin='0'\n");
  seeds["list_faults"] = BytesOf("[CollFolList]\nList=/a,\"/b c\"d, \"/e\"\"f,\nNowSelect=-1\n");
  seeds["duplicate_sections"] =
      BytesOf("[CollFolList]\nList=/a,/b,\n[CollFolList]\nList=/c\nNowSelect=9\n[Save]\n[Save]\n");
  const std::string long_list =
      CommaText({std::string(3000, 'x') + " y", std::string(3000, 'z') + " w"});
  seeds["long_list"] = BytesOf("[CollFolList]\nList=" + StoredCommaText(long_list) + "\n");
  return seeds;
}

const std::map<std::string, std::function<Seeds()>>& Targets() {
  static const std::map<std::string, std::function<Seeds()>> targets = {
      {"decode_fuzz", DecodeSeeds},
      {"load_fuzz", FileSeeds},
      {"ini_fuzz", SettingsSeeds},
      {"convert_fuzz", ConversionSeeds},
      {"thumbnail_fuzz", ThumbnailSeeds},
      {"uri_fuzz", UriSeeds},
      {"user_dirs_fuzz", UserDirsSeeds},
      {"deflate_fuzz", DeflateSeeds},
      {"pixbuf_loader_fuzz", PixbufLoaderSeeds},
  };
  return targets;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velkaron-make-seeds ROOT [TARGET]\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  for (const auto& [target, make] : Targets()) {
    if (argc > 2 && target != argv[2]) continue;
    const auto folder = root / target;
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : make()) WriteBytes((folder / name).string(), bytes);
  }
  return 0;
}
