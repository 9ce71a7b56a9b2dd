#pragma once

// What every image-viewer plugin test loads and expects: the samples with
// the pixels of the converter's BMP, and hostile files with the core's
// reason for refusing them.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "capture_builder.h"
#include "core/export/conversion.h"
#include "run_program.h"
#include "temp_folder.h"

namespace velkaron::fixtures {

// A picture as tightly packed RGB rows, top row first.
struct RgbPicture {
  int width = 0;
  int height = 0;
  Bytes rgb;
  friend bool operator==(const RgbPicture&, const RgbPicture&) = default;
};

// The pixels of a 24-bit BMP file: bottom-up BGR rows padded to 4 bytes.
inline RgbPicture RgbOfBmp(const Bytes& bmp) {
  const auto le32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(bmp.at(at) | bmp.at(at + 1) << 8 | bmp.at(at + 2) << 16 |
                                     bmp.at(at + 3) << 24);
  };
  RgbPicture picture{le32(18), le32(22), {}};
  const std::size_t offset = static_cast<std::size_t>(le32(10));
  const std::size_t stride = (3 * static_cast<std::size_t>(picture.width) + 3) / 4 * 4;
  for (int y = 0; y < picture.height; ++y) {
    const std::size_t row = offset + static_cast<std::size_t>(picture.height - 1 - y) * stride;
    for (int x = 0; x < picture.width; ++x) {
      for (int c = 2; c >= 0; --c) picture.rgb.push_back(bmp.at(row + 3 * x + c));
    }
  }
  return picture;
}

struct Sample {
  std::string path;
  RgbPicture expected;  // the pixels of velkaron-convert's BMP, no option
};

// Every sample, with its BMP made by the built converter.
inline std::vector<Sample> SamplesWithConverterPixels() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(VELKARON_SAMPLES_DIR)) {
    paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  TempFolder out;
  std::vector<std::string> args = {"-o", out.path().string()};
  args.insert(args.end(), paths.begin(), paths.end());
  const RunResult run = RunProgram(out.path(), VELKARON_CONVERT_PATH, args);
  if (run.status != 0) throw std::runtime_error("velkaron-convert failed: " + run.err);
  std::vector<Sample> samples;
  for (const std::string& path : paths) {
    const std::string stem = std::filesystem::path(path).stem().string();
    samples.push_back({path, RgbOfBmp(ReadBytes(out / (stem + ".BMP")))});
  }
  return samples;
}

struct HostileFile {
  std::string name;
  Bytes bytes;
  std::string reason;  // the core's; empty when the toolkit refuses it first
};

// Streams of a few dozen bytes declaring 8192 x 8192 with broken tiles, a
// database cut short, and a file of no bytes.
inline std::vector<HostileFile> HostileFiles() {
  std::vector<HostileFile> files;
  int n = 0;
  for (BrokenStream& broken : TinyStreamsOfLargePictures()) {
    files.push_back({"tiny_large_" + std::to_string(++n) + ".bsv", broken.stream});
  }
  Bytes cut = ReadBytes(VELKARON_SAMPLES_DIR "/QVL0001.PDB");
  cut.resize(cut.size() / 3);
  files.push_back({"cut.PDB", cut});
  for (HostileFile& file : files) {
    Capture capture;
    file.reason = LoadCaptureBytes(file.bytes, "", capture).reason();
  }
  files.push_back({"empty.PDB", {}, ""});
  return files;
}

}  // namespace velkaron::fixtures
