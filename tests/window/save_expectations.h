#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "capture_builder.h"
#include "core/capture/capture_file.h"
#include "core/capture/picture_stream.h"
#include "core/export/bmp_file.h"
#include "core/export/render.h"
#include "window/controls.h"
#include "window/form.h"

namespace velkaron::save_expectations {

// Captures with a strip beside or below the screen area, so that a cut
// shows: 192 x 160 with 32 columns moved to the left edge, and 160 x 192
// with 32 rows below.
inline void WriteSideStripCapture(const std::string& path) {
  const fixtures::EncodeOptions options{.tile_width = 32,
                                        .tile_height = 160,
                                        .layout_flags = kSideStrip | kStripFirst,
                                        .strip_size = 32};
  fixtures::WriteBytes(
      path, fixtures::WrapAsPdb(fixtures::EncodePicture(fixtures::TestCard(192, 160), options)));
}

inline void WriteBottomStripCapture(const std::string& path) {
  const fixtures::EncodeOptions options{.tile_width = 160, .tile_height = 32, .strip_size = 32};
  fixtures::WriteBytes(path, fixtures::EncodePicture(fixtures::TestCard(160, 192), options));
}

enum class Frame { kNone, kInside, kAround };

// How a save is asked to write.
struct Look {
  bool screen_only = false;
  Frame frame = Frame::kNone;
  Rgb colour{};
};

// Sets the form's save options as the user would tick them.
struct AfterSave {
  bool clear = false;
  bool delete_source = false;
};
inline void SetSaveOptions(MainForm& form, const Look& look, AfterSave after = {}) {
  form.SaveOnScrOnlyCB->setChecked(look.screen_only);
  form.SaveOnFrameCB->setChecked(look.frame != Frame::kNone);
  form.FrameWithinCB->setChecked(look.frame == Frame::kInside);
  form.FrameColorShape->SetBrushColour(
      QColor(look.colour.red, look.colour.green, look.colour.blue));
  form.SaveAfterClearCB->setChecked(after.clear);
  form.SaveAfterDeleteCB->setChecked(after.delete_source);
}

// The capture as the preview shows it after loading, cut when asked.
inline Bitmap ExpectedPreview(const std::string& capture, bool screen_only) {
  Bitmap picture;
  std::uint8_t flags = 0;
  std::int32_t extent = 0;
  EXPECT_TRUE(LoadCapture(capture, picture, flags, extent).ok()) << capture;
  if (screen_only) {
    EXPECT_TRUE(CutToScreenArea(picture, flags, extent).ok());
  }
  return picture;
}

// The picture a save of the capture should write.
inline Bitmap ExpectedPicture(const std::string& capture, const Look& look) {
  Bitmap picture = ExpectedPreview(capture, look.screen_only);
  if (look.frame != Frame::kNone) {
    Bitmap framed;
    EXPECT_TRUE(MakeFramedCopy(picture, look.frame == Frame::kInside, look.colour, framed).ok());
    picture = framed;
  }
  return picture;
}

// The bytes a save of the capture should write, made by the core writer.
inline fixtures::Bytes ExpectedBmp(const std::string& capture, const Look& look) {
  const Bitmap picture = ExpectedPicture(capture, look);
  fixtures::Bytes bytes = BmpHeaders(picture);
  const auto rows = picture.BottomUpRows();
  bytes.insert(bytes.end(), rows.begin(), rows.end());
  return bytes;
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> FileNamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace velkaron::save_expectations
