/*
 * Encodes a Bitmap as an 8-bit truecolor PNG in memory and writes it to a file. Build macros pick
 * one EncodePng: a stub that always fails, LodePNG, or libspng. Both encoders take rows that
 * RgbRow turns from the bitmap's blue-green-red scan lines into red-green-blue; LodePNG gets the
 * whole picture at once, libspng one row at a time.
 */
#include "core/export/png_file.h"

#include <cstdlib>
#include <memory>

#include "core/system/complete_write.h"

#if defined(VELKARON_PNG_LODEPNG)
#include <lodepng.h>
#elif !defined(VELKARON_NO_PNG)
#include <spng.h>
#endif

namespace velkaron {

#if !defined(VELKARON_NO_PNG)
namespace {

// Row y of picture in PNG order: red, green, blue, no padding.
void RgbRow(const Bitmap& picture, std::int32_t y, std::vector<std::uint8_t>& row) {
  // Resizing on each call lets one vector be reused for every row; the scan line is read as three
  // bytes a pixel.
  row.resize(static_cast<std::size_t>(picture.Width()) * 3);
  const std::uint8_t* bgr = picture.ScanLine(y);
  std::uint8_t* rgb = row.data();
  for (std::int32_t x = 0; x < picture.Width(); ++x, bgr += 3, rgb += 3) {
    // The first and third bytes of each pixel change places.
    rgb[0] = bgr[2];
    rgb[1] = bgr[1];
    rgb[2] = bgr[0];
  }
}

}  // namespace
#endif

#if defined(VELKARON_NO_PNG)

Status EncodePng(const Bitmap&, std::vector<std::uint8_t>&) {
  return Status::Fail(Problem::kNoPngSupport);
}

#elif defined(VELKARON_PNG_LODEPNG)

// The browser edition has no zlib: LodePNG deflates by itself. Its adaptive
// filters and a 32 KiB window give files the size of libspng's.
Status EncodePng(const Bitmap& picture, std::vector<std::uint8_t>& png) {
  if (picture.Empty()) return Status::Fail(Problem::kPngEmptyPicture);
  const auto width = static_cast<unsigned>(picture.Width());
  const auto height = static_cast<unsigned>(picture.Height());
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> row;
  pixels.reserve(std::size_t{width} * height * 3);
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    RgbRow(picture, y, row);
    pixels.insert(pixels.end(), row.begin(), row.end());
  }
  LodePNGState state;
  lodepng_state_init(&state);
  // Raw input and PNG output are both 8-bit RGB, and with auto_convert off LodePNG keeps that
  // color type instead of choosing another.
  state.info_raw.colortype = LCT_RGB;
  state.info_raw.bitdepth = 8;
  state.info_png.color.colortype = LCT_RGB;
  state.info_png.color.bitdepth = 8;
  state.encoder.auto_convert = 0;
  // Each row's filter is the one with the smallest sum of filtered values.
  state.encoder.filter_strategy = LFS_MINSUM;
  state.encoder.zlibsettings.windowsize = 32768;
  unsigned char* out = nullptr;
  std::size_t size = 0;
  const unsigned error = lodepng_encode(&out, &size, pixels.data(), width, height, &state);
  // The state is released before the error check, so both paths free it.
  lodepng_state_cleanup(&state);
  if (error != 0) {
    // The buffer is released even on failure; freeing a null pointer does nothing.
    std::free(out);
    return Status::Fail(Problem::kPngEncoder, {.system_error = static_cast<int>(error),
                                               .name = lodepng_error_text(error)});
  }
  png.assign(out, out + size);
  std::free(out);
  return Status::Ok();
}

#else

namespace {

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

struct BufferFree {
  void operator()(std::uint8_t* buffer) const { std::free(buffer); }
};

Status SpngFailure(int code) {
  return Status::Fail(Problem::kPngEncoder, {.system_error = code, .name = spng_strerror(code)});
}

}  // namespace

Status EncodePng(const Bitmap& picture, std::vector<std::uint8_t>& png) {
  if (picture.Empty()) return Status::Fail(Problem::kPngEmptyPicture);
  const std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return Status::Fail(Problem::kOutOfMemory, {.name = "PNG"});
  // The PNG is built in memory rather than written to a file.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(picture.Width());
  ihdr.height = static_cast<std::uint32_t>(picture.Height());
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  if (int e = spng_set_ihdr(ctx.get(), &ihdr); e != 0) return SpngFailure(e);
  // With no image passed and progressive encoding, the pixels come later through spng_encode_row;
  // finalize completes the stream after the last row.
  if (int e = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
      e != 0) {
    return SpngFailure(e);
  }
  // Row by row, so that only one row is ever held in PNG order.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.Width()) * 3);
  int e = 0;
  for (std::int32_t y = 0; y < picture.Height() && e == 0; ++y) {
    RgbRow(picture, y, row);
    e = spng_encode_row(ctx.get(), row.data(), row.size());
  }
  // After its last row spng_encode_row gives SPNG_EOI; a zero here means rows were left over,
  // reported as an internal error so the Status carries a nonzero code.
  if (e != SPNG_EOI) return SpngFailure(e == 0 ? SPNG_EINTERNAL : e);
  std::size_t size = 0;
  int error = 0;
  // The caller owns the returned buffer, freed by BufferFree.
  const std::unique_ptr<std::uint8_t, BufferFree> buffer(
      static_cast<std::uint8_t*>(spng_get_png_buffer(ctx.get(), &size, &error)));
  if (!buffer) return SpngFailure(error);
  png.assign(buffer.get(), buffer.get() + size);
  return Status::Ok();
}

#endif

Status WritePngFile(const Bitmap& picture, const std::string& path,
                    const CompleteWriteOptions& write, std::string* placed) {
  std::vector<std::uint8_t> png;
  // An encoding failure returns before the file is touched.
  if (Status s = EncodePng(picture, png); !s) return s;
  return WriteFileComplete(path, {png}, write, placed);
}

}  // namespace velkaron
