// Opening a 320 x 480 16-bit capture through the image-viewer plugins, as a
// viewer opens it, against our own read and decode of the same file: through
// GdkPixbuf (from the file, and through a loader fed in 64 KiB pieces as eog
// feeds it) and through Qt 6's QImageReader. The plugins are the ones this
// build made; the toolkits are pointed at them and at the capture file type
// in a temporary folder, so nothing needs installing.
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "capture_builder.h"
#include "core/export/conversion.h"
#include "run_program.h"
#include "temp_folder.h"

namespace {

using namespace velkaron::fixtures;

std::string& CapturePath() {
  static std::string path;
  return path;
}

void BM_OwnDecode(benchmark::State& state) {
  for (auto _ : state) {
    velkaron::Capture capture;
    if (!velkaron::LoadCaptureFile(CapturePath(), capture)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(capture.picture);
  }
}
BENCHMARK(BM_OwnDecode)->Unit(benchmark::kMicrosecond);

void BM_GdkPixbufFromFile(benchmark::State& state) {
  for (auto _ : state) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(CapturePath().c_str(), nullptr);
    if (!pixbuf) state.SkipWithError("GdkPixbuf failed");
    benchmark::DoNotOptimize(pixbuf);
    if (pixbuf) g_object_unref(pixbuf);
  }
}
BENCHMARK(BM_GdkPixbufFromFile)->Unit(benchmark::kMicrosecond);

void BM_GdkPixbufLoaderInPieces(benchmark::State& state) {
  const Bytes bytes = ReadBytes(CapturePath());
  constexpr std::size_t kPiece = 65536;
  for (auto _ : state) {
    GdkPixbufLoader* loader =
        gdk_pixbuf_loader_new_with_mime_type("image/x-velkaron-capture", nullptr);
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
      gdk_pixbuf_loader_write(loader, bytes.data() + at, std::min(kPiece, bytes.size() - at),
                              nullptr);
    }
    if (!gdk_pixbuf_loader_close(loader, nullptr)) state.SkipWithError("loader failed");
    benchmark::DoNotOptimize(gdk_pixbuf_loader_get_pixbuf(loader));
    g_object_unref(loader);
  }
}
BENCHMARK(BM_GdkPixbufLoaderInPieces)->Unit(benchmark::kMicrosecond);

void BM_QImageReader(benchmark::State& state) {
  const QString path = QString::fromStdString(CapturePath());
  for (auto _ : state) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) state.SkipWithError("QImageReader failed");
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_QImageReader)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The capture, the file type and the loaders cache of this build's loader.
  TempFolder folder;
  CapturePath() = folder / "QVL0001.PDB";
  WriteBytes(CapturePath(), WrapAsPdb(EncodePicture(TestCard(320, 480), {.bits_per_pixel = 16})));
  std::filesystem::create_directories(folder.path() / "share/mime/packages");
  std::filesystem::copy_file(VELKARON_MIME_XML, folder.path() / "share/mime/packages/velkaron.xml");
  const std::string cache = folder / "loaders.cache";
  // A loader of a sanitized build needs the sanitizer's runtime loaded first.
  const std::string setup = "update-mime-database " + ShellQuote(folder / "share/mime") +
                            " && loader=" + ShellQuote(VELKARON_PIXBUF_LOADER) +
                            " && LD_PRELOAD=$(ldd \"$loader\" | awk '/libasan/ {print $3}') "
                            "ASAN_OPTIONS=detect_leaks=0 " +
                            ShellQuote(VELKARON_QUERY_LOADERS) + " \"$loader\" > " +
                            ShellQuote(cache);
  if (std::system(setup.c_str()) != 0) return 1;
  setenv("XDG_DATA_DIRS", ((folder / "share") + ":/usr/share").c_str(), 1);
  setenv("GDK_PIXBUF_MODULE_FILE", cache.c_str(), 1);
  QCoreApplication::setLibraryPaths({VELKARON_QT6_PLUGINS});
  QCoreApplication app(argc, argv);
  QCoreApplication::setLibraryPaths({VELKARON_QT6_PLUGINS});

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
