#include "core/export/thumbnail.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/capture/capture_file.h"
#include "core/export/conversion.h"
#include "core/export/render.h"
#include "core/system/paths.h"

namespace velkaron {
namespace {

// Rows whose bytes fit a 16-bit sum: 257 * 255 < 65536.
constexpr std::int64_t kRowsPerPartSum = 257;

void AddRow(std::uint16_t* __restrict sums, const std::uint8_t* __restrict row, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) sums[i] += row[i];
}

// Four rows a step: the sums are read and written a quarter as often.
void AddFourRows(std::uint16_t* __restrict sums, const std::uint8_t* __restrict a,
                 const std::uint8_t* __restrict b, const std::uint8_t* __restrict c,
                 const std::uint8_t* __restrict d, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    sums[i] += static_cast<std::uint16_t>(a[i] + b[i] + c[i] + d[i]);
  }
}

}  // namespace

Status ShrinkToFit(const Bitmap& picture, std::int32_t max_side, Bitmap& shrunk) {
  if (max_side < 1) return Status::Fail(Problem::kThumbnailSize);
  const std::int64_t width = picture.Width(), height = picture.Height();
  if (std::max(width, height) <= max_side || picture.Empty()) {
    shrunk = picture;
    return Status::Ok();
  }
  // A side that would round down to nothing keeps one pixel.
  const PixelSize fit = FitIntoBox({width, height}, {max_side, max_side});
  const std::int64_t to_width = std::max<std::int64_t>(1, fit.width);
  const std::int64_t to_height = std::max<std::int64_t>(1, fit.height);
  Bitmap result;
  if (Status s = Bitmap::Make(to_width, to_height, result); !s) return s;

  // Source columns [x * width / to_width, (x + 1) * width / to_width) make
  // new column x; rows likewise. The bands cover the source exactly once.
  // A band of rows is first summed column by column, in 16-bit sums a few
  // hundred rows at a time (a loop the compiler turns into vector adds),
  // then each band of columns.
  std::vector<std::int32_t> band_end(static_cast<std::size_t>(to_width));
  for (std::int64_t x = 0; x < to_width; ++x) {
    band_end[x] = static_cast<std::int32_t>((x + 1) * width / to_width);
  }
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint16_t> part_sums(row_bytes);
  std::vector<std::uint32_t> column_sums(row_bytes);  // at most 255 times the height each
  for (std::int64_t y = 0; y < to_height; ++y) {
    const std::int64_t from = y * height / to_height, to = (y + 1) * height / to_height;
    std::fill(column_sums.begin(), column_sums.end(), 0);
    for (std::int64_t sy = from; sy < to;) {
      const std::int64_t part_end = std::min(to, sy + kRowsPerPartSum);
      std::fill(part_sums.begin(), part_sums.end(), 0);
      const auto row = [&](std::int64_t at) {
        return picture.ScanLine(static_cast<std::int32_t>(at));
      };
      for (; sy + 4 <= part_end; sy += 4) {
        AddFourRows(part_sums.data(), row(sy), row(sy + 1), row(sy + 2), row(sy + 3), row_bytes);
      }
      for (; sy < part_end; ++sy) AddRow(part_sums.data(), row(sy), row_bytes);
      for (std::size_t i = 0; i < row_bytes; ++i) column_sums[i] += part_sums[i];
    }
    std::uint8_t* out = result.ScanLine(static_cast<std::int32_t>(y));
    std::int32_t sx = 0;
    for (std::int64_t x = 0; x < to_width; ++x) {
      const std::int32_t column_from = sx;
      std::uint64_t band[3] = {0, 0, 0};
      for (; sx < band_end[x]; ++sx) {
        for (int c = 0; c < 3; ++c) band[c] += column_sums[static_cast<std::size_t>(sx) * 3 + c];
      }
      const std::uint64_t count = static_cast<std::uint64_t>((sx - column_from) * (to - from));
      for (int c = 0; c < 3; ++c) {
        out[x * 3 + c] = static_cast<std::uint8_t>((band[c] + count / 2) / count);
      }
    }
  }
  shrunk = std::move(result);
  return Status::Ok();
}

Status MakeThumbnail(const std::string& path, std::int32_t max_side, Bitmap& thumbnail) {
  if (Status s = CheckNamedFile(path); !s) return s;
  Capture capture;
  if (Status s = LoadCaptureFile(path, capture); !s) return s;
  if (Status s = CutToScreenArea(capture.picture, capture.layout_flags, capture.screen_extent); !s)
    return s;
  return ShrinkToFit(capture.picture, max_side, thumbnail);
}

}  // namespace velkaron
