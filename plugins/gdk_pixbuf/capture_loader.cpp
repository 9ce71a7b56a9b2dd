// The GdkPixbuf loader for captures: the whole decoded picture as an RGB
// pixbuf, the pixels of the converter's BMP. The core reads, checks and
// decodes; this file only hands bytes in and pixels out.

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmodule.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "core/capture/capture_file.h"
#include "core/export/conversion.h"
#include "core/types/status.h"
#include "plugins/rgb_rows.h"

namespace {

// More bytes than any capture needs: twice the largest stream a picture can
// have, so a database's headers and records fit beside it.
constexpr std::uint64_t kMaxFileBytes = 2 * velkaron::kMaxStreamBytes;

// What an incremental load sets aside at first: a 320 x 480 16-bit capture
// (300 KiB of pixels) with its database around it. Much more than that only
// swells the heap, which the allocator then hands back and faults in again
// on every picture.
constexpr std::size_t kFirstRoom = 320 * 1024;

GdkPixbufError PixbufErrorOf(velkaron::FailureKind kind) {
  switch (kind) {
    case velkaron::FailureKind::kNotCapture:
    case velkaron::FailureKind::kNotCaptureName:
      return GDK_PIXBUF_ERROR_UNKNOWN_TYPE;
    case velkaron::FailureKind::kOutOfMemory:
      return GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY;
    case velkaron::FailureKind::kUnreadable:
      return GDK_PIXBUF_ERROR_FAILED;
    default:
      return GDK_PIXBUF_ERROR_CORRUPT_IMAGE;
  }
}

void SetError(GError** error, const velkaron::Status& status) {
  g_set_error_literal(error, GDK_PIXBUF_ERROR, PixbufErrorOf(status.kind()),
                      status.reason().c_str());
}

velkaron::Status TooLarge(std::uint64_t size) {
  return velkaron::Status::Fail(velkaron::Problem::kFileTooLarge,
                                {.first = static_cast<std::int64_t>(size),
                                 .limit = static_cast<std::int64_t>(kMaxFileBytes)});
}

// The RGB pixbuf of a picture: the bitmap's bottom-up BGR rows are turned
// into top-down RGB rows where they are, and the pixbuf keeps the bitmap.
GdkPixbuf* PixbufOf(velkaron::Bitmap&& picture, GError** error) {
  if (picture.Empty()) {
    g_set_error_literal(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                        "the picture has no pixels");
    return nullptr;
  }
  velkaron::Bitmap* kept = nullptr;
  try {
    kept = new velkaron::Bitmap(std::move(picture));
    velkaron::plugins::TurnRgbRowsInPlace(*kept);
  } catch (const std::bad_alloc&) {
    delete kept;
    g_set_error_literal(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                        "not enough memory for the picture");
    return nullptr;
  }
  // The lowest row in memory is now the top one.
  return gdk_pixbuf_new_from_data(
      kept->ScanLine(kept->Height() - 1), GDK_COLORSPACE_RGB, FALSE, 8, kept->Width(),
      kept->Height(), static_cast<int>(kept->Stride()),
      [](guchar*, gpointer bitmap) { delete static_cast<velkaron::Bitmap*>(bitmap); }, kept);
}

// Whether the bytes are a capture of either kind. Others are of a type this
// loader does not know, so that a viewer may try another loader; only a
// capture that fails to decode is corrupt.
bool HoldsCapture(std::span<const std::uint8_t> bytes) {
  return velkaron::CheckDroppedFile(bytes, "capture.pdb").ok() ||
         velkaron::CheckDroppedFile(bytes, "capture.bsv").ok();
}

// Decodes a whole capture file's bytes, which are let go once read; its
// kind is told by its content.
GdkPixbuf* DecodeCapture(std::vector<std::uint8_t>& bytes, GError** error) {
  if (!HoldsCapture(bytes)) {
    std::vector<std::uint8_t>().swap(bytes);
    SetError(error, velkaron::Status::Fail(velkaron::Problem::kNotCaptureContent));
    return nullptr;
  }
  velkaron::Capture capture;
  velkaron::Status s = velkaron::LoadCaptureBytes(bytes, "", capture);
  std::vector<std::uint8_t>().swap(bytes);
  if (!s) {
    SetError(error, s);
    return nullptr;
  }
  return PixbufOf(std::move(capture.picture), error);
}

GdkPixbuf* LoadFile(FILE* file, GError** error) {
  std::vector<std::uint8_t> bytes;
  try {
    struct stat facts {};
    if (fstat(fileno(file), &facts) == 0 && S_ISREG(facts.st_mode)) {
      bytes.reserve(static_cast<std::size_t>(
          std::min<std::uint64_t>(static_cast<std::uint64_t>(facts.st_size), kMaxFileBytes)));
    }
    std::uint8_t chunk[65536];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file)) {
      if (bytes.size() + got > kMaxFileBytes) {
        SetError(error, TooLarge(bytes.size() + got));
        return nullptr;
      }
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
  } catch (const std::bad_alloc&) {
    SetError(error, velkaron::Status::Fail(velkaron::Problem::kOutOfMemory, {.name = "file"}));
    return nullptr;
  }
  if (std::ferror(file)) {
    SetError(error, velkaron::Status::Fail(velkaron::Problem::kCannotRead));
    return nullptr;
  }
  return DecodeCapture(bytes, error);
}

// Incremental loading gathers the bytes and decodes them once all are in.
struct IncrementalLoad {
  GdkPixbufModuleSizeFunc size_func;
  GdkPixbufModulePreparedFunc prepared_func;
  GdkPixbufModuleUpdatedFunc updated_func;
  gpointer user_data;
  std::vector<std::uint8_t> bytes;
  velkaron::Status gathered = velkaron::Status::Ok();  // ok while every piece was taken
};

gpointer BeginLoad(GdkPixbufModuleSizeFunc size_func, GdkPixbufModulePreparedFunc prepared_func,
                   GdkPixbufModuleUpdatedFunc updated_func, gpointer user_data, GError** error) {
  auto* load =
      new (std::nothrow) IncrementalLoad{size_func, prepared_func, updated_func, user_data};
  if (!load) {
    SetError(error, velkaron::Status::Fail(velkaron::Problem::kOutOfMemory, {.name = "loader"}));
  }
  return load;
}

gboolean LoadIncrement(gpointer context, const guchar* buf, guint size, GError** error) {
  auto* load = static_cast<IncrementalLoad*>(context);
  if (load->gathered) {
    if (load->bytes.size() + size > kMaxFileBytes) {
      load->gathered = TooLarge(load->bytes.size() + size);
    } else {
      try {
        // Room for a handheld's screen at once: most captures fit and are
        // never moved while they arrive.
        if (load->bytes.empty()) load->bytes.reserve(std::max<std::size_t>(size, kFirstRoom));
        load->bytes.insert(load->bytes.end(), buf, buf + size);
      } catch (const std::bad_alloc&) {
        load->gathered = velkaron::Status::Fail(velkaron::Problem::kOutOfMemory, {.name = "file"});
      }
    }
    if (!load->gathered) std::vector<std::uint8_t>().swap(load->bytes);
  }
  if (load->gathered) return TRUE;
  SetError(error, load->gathered);
  return FALSE;
}

gboolean StopLoad(gpointer context, GError** error) {
  auto* load = static_cast<IncrementalLoad*>(context);
  GdkPixbuf* pixbuf = nullptr;
  if (load->gathered) {
    pixbuf = DecodeCapture(load->bytes, error);
  } else {
    SetError(error, load->gathered);
  }
  gboolean done = FALSE;
  if (pixbuf) {
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    // A caller that asks only for the size answers 0 x 0 and wants no
    // picture.
    if (load->size_func) load->size_func(&width, &height, load->user_data);
    if (width != 0 && height != 0) {
      if (load->prepared_func) load->prepared_func(pixbuf, nullptr, load->user_data);
      if (load->updated_func) {
        load->updated_func(pixbuf, 0, 0, gdk_pixbuf_get_width(pixbuf),
                           gdk_pixbuf_get_height(pixbuf), load->user_data);
      }
    }
    g_object_unref(pixbuf);
    done = TRUE;
  }
  delete load;
  return done;
}

}  // namespace

extern "C" {

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
  module->load = LoadFile;
  module->begin_load = BeginLoad;
  module->load_increment = LoadIncrement;
  module->stop_load = StopLoad;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
  // A database has the capture creator at offset 64; a bare stream starts
  // with the picture header. The mask's 'x' skips a byte.
  static GdkPixbufModulePattern signature[] = {
      {const_cast<char*>("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxwtQZ"),
       const_cast<char*>("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx    "),
       100},
      {const_cast<char*>("BD"), nullptr, 80},
      {nullptr, nullptr, 0},
  };
  static const gchar* mime_types[] = {"image/x-velkaron-capture", nullptr};
  static const gchar* extensions[] = {"pdb", "bsv", nullptr};
  info->name = const_cast<gchar*>("velkaron");
  info->signature = signature;
  info->description = const_cast<gchar*>("Handheld screen capture");
  info->mime_types = const_cast<gchar**>(mime_types);
  info->extensions = const_cast<gchar**>(extensions);
  info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
  info->license = const_cast<gchar*>("Other");
}

}  // extern "C"
