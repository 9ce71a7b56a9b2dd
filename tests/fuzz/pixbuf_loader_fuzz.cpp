// Feeds arbitrary bytes to the GdkPixbuf loader's incremental path in pieces
// whose sizes the first byte chooses, and holds the result to the core's
// decode of the same bytes: the same pixels, or the core's reason.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <span>
#include <string>

#include "core/export/conversion.h"
#include "fits_the_fuzzer.h"

// The module's function table is filled through this entry directly, and the test then calls those
// functions itself.
extern "C" void fill_vtable(GdkPixbufModule* module);

namespace {

// Outcome is shared with the Prepared callback through the user data pointer. same_pixels starts
// true and only a mismatch clears it, and expected points at the core's decoded picture.
struct Outcome {
  bool prepared = false;
  bool same_pixels = true;
  const velkaron::Bitmap* expected = nullptr;
};

// Prepared compares the loader's pixbuf with the core's picture pixel by pixel. It reads three
// bytes per pixel at the pixbuf's row stride, and a size mismatch ends the compare at once.
void Prepared(GdkPixbuf* pixbuf, GdkPixbufAnimation*, gpointer data) {
  auto* outcome = static_cast<Outcome*>(data);
  outcome->prepared = true;
  const velkaron::Bitmap& expected = *outcome->expected;
  if (gdk_pixbuf_get_width(pixbuf) != expected.Width() ||
      gdk_pixbuf_get_height(pixbuf) != expected.Height()) {
    outcome->same_pixels = false;
    return;
  }
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      const guchar* p = pixels + static_cast<std::ptrdiff_t>(y) * rowstride + 3 * x;
      if (velkaron::Rgb{p[0], p[1], p[2]} != expected.Pixel(x, y)) outcome->same_pixels = false;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  if (!FitsTheFuzzer(file, "")) return 0;
  velkaron::Capture capture;
  // The core's decode of the same bytes is the reference that the loader is held to.
  const velkaron::Status decoded = velkaron::LoadCaptureBytes(file, "", capture);

  // The module table is filled once per process and reused by every run.
  static GdkPixbufModule module = [] {
    GdkPixbufModule m{};
    fill_vtable(&m);
    return m;
  }();
  Outcome outcome{.expected = &capture.picture};
  GError* error = nullptr;
  gpointer context = module.begin_load(nullptr, Prepared, nullptr, &outcome, &error);
  // The first byte seeds the piece sizes, so an input always replays with the same pieces. For
  // example, byte 7 gives pieces of 1 to 128 bytes, and byte 13 gives pieces of up to 8192 bytes.
  std::mt19937 random(data[0]);
  const std::size_t most = std::size_t{1} << (data[0] % 14);
  bool fed = true;
  for (std::size_t at = 0; fed && at < file.size();) {
    const std::size_t piece =
        std::min(file.size() - at, std::uniform_int_distribution<std::size_t>(1, most)(random));
    fed = module.load_increment(context, file.data() + at, static_cast<guint>(piece), &error);
    at += piece;
  }
  // After a failed increment, error already holds that message, so stop_load gets no error pointer
  // and the first message is kept.
  const bool loaded = module.stop_load(context, fed ? &error : nullptr) && fed;

  // A decode that succeeds but leaves an empty picture counts as having no pixels.
  const bool has_pixels = decoded && !capture.picture.Empty();
  // Loading succeeds, and Prepared fires, exactly when the core yields pixels, and the pixels must
  // match.
  if (loaded != has_pixels || outcome.prepared != has_pixels || !outcome.same_pixels) std::abort();
  // When the core fails, the loader's message must be the core's reason, word for word.
  if (!decoded && (!error || decoded.reason() != error->message)) std::abort();
  g_clear_error(&error);
  return 0;
}
