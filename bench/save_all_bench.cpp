// Save all of the window (offscreen, its report answered at once) against a
// velkaron-convert run over the same captures into a fresh folder each time.
//   velkaron_save_all_bench [--captures=N] [benchmark flags]
#include <benchmark/benchmark.h>

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "capture_builder.h"
#include "cli/convert.h"
#include "window/application.h"
#include "window/form.h"

namespace {

namespace fs = std::filesystem;
using namespace velkaron;

// Dialogs answered at once, beeps counted.
class QuietUi : public UiServices {
 public:
  // Counted so the benchmark can fail after its loop if any beep occurred.
  void Beep(BeepKind) override { ++beeps; }
  DialogAnswer WarningOkCancel(const std::string&) override { return DialogAnswer::kOk; }
  DialogAnswer ShowMessageBox(const std::string& text, const std::string&,
                              MessageButtons) override {
    // Keeps only the latest message text, which is printed when beeps were counted.
    report = text;
    return DialogAnswer::kOk;
  }
  // Every chooser answers nothing and every dialog answers OK, so the offscreen run never waits
  // for input.
  std::optional<std::string> SelectDirectory(const std::string&,
                                             const FolderChooserOptions&) override {
    return std::nullopt;
  }
  std::optional<std::string> SavePicture(const SavePictureRequest&) override {
    return std::nullopt;
  }
  std::vector<std::string> OpenFiles(const OpenFilesRequest&) override { return {}; }
  std::optional<Rgb> ChooseColour(Rgb) override { return std::nullopt; }
  void ShowError(const std::string&, const std::string&) override {}
  int beeps = 0;
  std::string report;
};

// Default count, replaced in main by --captures=N before MakeCaptures runs.
int g_count = 3000;
fs::path g_root;
std::vector<std::string> g_captures;

// Captures like a user's archive: 160 x 160 at 8 bits, and every tenth a
// 320 x 480 16-bit one, half of them databases, half bare streams.
void MakeCaptures() {
  // The process id keeps concurrent runs in separate folders; main removes the whole tree when the
  // benchmarks end.
  g_root = fs::temp_directory_path() / ("velkaron-save-all-bench-" + std::to_string(getpid()));
  fs::create_directories(g_root / "in");
  const Bitmap small = fixtures::TestCard(160, 160);
  const Bitmap large = fixtures::TestCard(320, 480);
  const auto small_stream = fixtures::EncodePicture(small, {.bits_per_pixel = 8});
  const auto large_stream =
      fixtures::EncodePicture(large, {.bits_per_pixel = 16, .strip_size = 160});
  for (int i = 0; i < g_count; ++i) {
    // Multiples of 10 are even, so every large capture is also a database, and every bare stream
    // is a small one.
    const auto& stream = i % 10 == 0 ? large_stream : small_stream;
    const bool pdb = i % 2 == 0;
    char name[32];
    // For example, i = 7 gives QVL00007.BSV.
    std::snprintf(name, sizeof name, "QVL%05d.%s", i, pdb ? "PDB" : "BSV");
    const std::string path = (g_root / "in" / name).string();
    fixtures::WriteBytes(path, pdb ? fixtures::WrapAsPdb(stream) : stream);
    g_captures.push_back(path);
  }
}

// Empties and recreates out0 or out1, so each pass writes into an empty folder and no name
// collides with the files of an earlier pass.
std::string FreshOutput(int run) {
  const fs::path out = g_root / ("out" + std::to_string(run));
  fs::remove_all(out);
  fs::create_directories(out);
  return out.string();
}

void BM_ConverterRun(benchmark::State& state) {
  int run = 0;
  for (auto _ : state) {
    // Folder recreation and option setup are left out of the timing; only RunConvert is measured.
    state.PauseTiming();
    cli::ConvertOptions options;
    options.output_dir = FreshOutput(run++ % 2);
    options.files = g_captures;
    std::ostringstream out, err;
    state.ResumeTiming();
    // Anything other than a full success, including a single skipped file, marks the benchmark
    // failed.
    if (cli::RunConvert(options, out, err) != cli::kExitConverted) state.SkipWithError("failed");
  }
  state.counters["captures"] = g_count;
}

void BM_WindowSaveAll(benchmark::State& state) {
  QuietUi ui;
  const fs::path app = g_root / "app";
  fs::create_directories(app);
  // The form is given an executable path inside its own folder under the benchmark root, with the
  // quiet UI for every dialog.
  MainForm form(FormStart{.executable_path = (app / "velkaron").string(), .ui = &ui});
  QMimeData data;
  QList<QUrl> urls;
  // All captures are dropped in one drag, as local file URLs.
  for (const std::string& path : g_captures) urls.push_back(QUrl::fromLocalFile(path.c_str()));
  data.setUrls(urls);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The enter and drop events and the new output folder are set up untimed in each pass, so only
    // SaveAllBtnClick is measured.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    form.OutputFolderEdit->setText(QString::fromStdString(FreshOutput(run++ % 2)));
    state.ResumeTiming();
    form.SaveAllBtnClick();
  }
  // Checked once after all passes: a single beep in any pass fails the benchmark and prints the
  // last report.
  if (ui.beeps != 0) {
    std::fprintf(stderr, "%d beeps; last report: %s\n", ui.beeps, ui.report.c_str());
    state.SkipWithError("save all failed");
  }
  state.counters["captures"] = g_count;
}

// Five iterations each, since one pass converts the whole set of captures.
BENCHMARK(BM_ConverterRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowSaveAll)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Set before the application object is made, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    // A word that reads as --captures=N is taken out of the argument list; anything else,
    // including "--captures=x", is passed on to the benchmark library.
    if (std::sscanf(argv[i], "--captures=%d", &g_count) != 1) args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  // The application is made before the captures and the benchmark setup, and it gets the filtered
  // argument list.
  VelkaronApplication app(count, args.data());
  MakeCaptures();
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Removes the inputs and both output folders.
  fs::remove_all(g_root);
  return 0;
}
