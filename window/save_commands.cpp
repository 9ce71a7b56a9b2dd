#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/export/bmp_file.h"
#include "core/export/conversion.h"
#include "core/export/output_names.h"
#include "core/export/render.h"
#include "core/system/paths.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/texts.h"
#include "window/ui_services_qt.h"

namespace velkaron {

ConversionOptions MainForm::CurrentConversionOptions() const {
  ConversionOptions options;
  options.screen_only = SaveOnScrOnlyCB->isChecked();
  if (SaveOnFrameCB->isChecked()) {
    options.frame = FrameWithinCB->isChecked() ? FrameMode::kInside : FrameMode::kAround;
  }
  options.frame_colour = RgbOf(FrameColorShape->BrushColor());
  return options;
}

void MainForm::SaveOneBtnClick() {
  const int index = FileListBox->ItemIndex();
  if (index < 0) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  SavePictureDialog.initial_folder = OutputFolder();
  SavePictureDialog.file_name = BmpNameFor(FilePathAt(index));
  const std::optional<std::string> chosen = ui_.SavePicture(SavePictureDialog);
  if (!chosen) return;
  // Writing the BMP over the capture itself would destroy the capture.
  if (NamesSameFile(*chosen, FilePathAt(index))) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  // A failed cut or write ends save one quietly; the entry and its source
  // stay, since the after-save actions follow a complete write only.
  if (SaveOnScrOnlyCB->isChecked() && !CropToScreenArea()) return;
  const bool success = SaveOnFrameCB->isChecked()
                           ? SaveWithFrame(PreviewImage->Picture(), *chosen)
                           : WriteBmpFile(PreviewImage->Picture(), *chosen).ok();
  if (!success) return;
  if (SaveAfterDeleteCB->isChecked()) {
    const int selected = FileListBox->ItemIndex();
    DeleteSourceFile(selected);
    RemoveListEntry(selected);
  } else if (SaveAfterClearCB->isChecked()) {
    RemoveListEntry(FileListBox->ItemIndex());
  }
}

namespace {

// The progress of a long save-all run. Nothing shows, and no event is
// handled, until the run has taken delay_ms; from then on a dialog counts
// the entries, the window repaints and takes a close request, and its
// controls are disabled so that the list cannot change under the run.
class SaveAllProgress {
 public:
  SaveAllProgress(QWidget* window, int total, int delay_ms, bool japanese)
      : window_(window), total_(total), delay_ms_(delay_ms), japanese_(japanese) {
    clock_.start();
  }
  ~SaveAllProgress() {
    if (dialog_) window_->setEnabled(true);
  }

  void Step(int done) {
    if (!dialog_) {
      if (clock_.elapsed() < delay_ms_) return;
      window_->setEnabled(false);
      dialog_ = std::make_unique<QProgressDialog>(window_);
      dialog_->setObjectName("SaveAllProgress");
      dialog_->setWindowTitle(QText(texts::kApplicationTitle));
      dialog_->setCancelButton(nullptr);
      dialog_->setRange(0, total_);
      dialog_->setMinimumDuration(0);
      dialog_->setAutoClose(false);
      dialog_->setAutoReset(false);
      dialog_->show();
    } else if (done < total_ && since_events_.isValid() && since_events_.elapsed() < 30) {
      return;  // a few repaints a second are enough
    }
    dialog_->setLabelText(QText(texts::kSaveAllProgress.In(japanese_)).arg(done).arg(total_));
    dialog_->setValue(done);
    QCoreApplication::processEvents();
    since_events_.start();
  }

 private:
  QWidget* window_;
  int total_;
  int delay_ms_;
  bool japanese_;
  QElapsedTimer clock_;
  QElapsedTimer since_events_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace

void MainForm::SaveAllBtnClick() {
  if (FileListBox->count() == 0) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  // Without a folder there is nowhere to write; the list is kept.
  const std::string folder = OutputFolder();
  if (folder.empty()) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  const ConversionOptions options = CurrentConversionOptions();
  ConversionRun run(folder, options, SaveAfterDeleteCB->isChecked());
  int saved = 0;
  int failed = 0;
  Capture last_loaded;
  bool any_loaded = false;
  saving_ = true;
  {
    SaveAllProgress progress(this, FileListBox->count(), ProgressDelayMs, JapaneseUi);
    for (int k = 0; k < FileListBox->count(); ++k) {
      FileConversion result = run.Convert(FilePathAt(k));
      if (result.loaded) {
        last_loaded = std::move(result.capture);
        any_loaded = true;
      }
      if (result.status) {
        ++saved;
      } else {
        ++failed;
        // A framed write that fails counts without a beep, as intended;
        // every other failure beeps.
        const bool framed_write =
            options.frame != FrameMode::kNone &&
            (result.failed == ConversionStep::kFrame || result.failed == ConversionStep::kWrite);
        if (!framed_write) ui_.Beep(BeepKind::kDefault);
      }
      progress.Step(k + 1);
    }
  }
  // The preview ends on the last capture that loaded, cut but not framed.
  if (any_loaded) ShowCapture(std::move(last_loaded));
  const std::string report = SaveAllReport(saved, failed, JapaneseUi);
  ClearFileList();
  ui_.ShowMessageBox(report, std::string(texts::kReportCaption), MessageButtons::kOk);
  saving_ = false;
  // A close asked for during the run is carried out now.
  if (close_requested_) {
    close_requested_ = false;
    close();
  }
}

void MainForm::OutputFolderBtnClick() {
  const std::optional<std::string> chosen = ui_.SelectDirectory(
      OutputFolder(),
      FolderChooserOptions{.allow_create = true, .prompt = true, .perform_create = true});
  if (chosen) SetOutputFolder(*chosen);
}

void MainForm::FrameColorShapeMouseUp() {
  const std::optional<Rgb> chosen = ui_.ChooseColor(RgbOf(FrameColorShape->BrushColor()));
  if (!chosen) return;
  FrameColorShape->SetBrushColor(QColorOf(*chosen));
  FrameColorShape->repaint();
}

bool MainForm::CropToScreenArea() {
  const Status cut = CutToScreenArea(PreviewImage->Picture(), LayoutFlags, ScreenExtent);
  PreviewImage->update();
  return cut.ok();
}

bool MainForm::SaveWithFrame(const Bitmap& picture, const std::string& path) {
  return WriteFramedBmpFile(picture, FrameWithinCB->isChecked(),
                            RgbOf(FrameColorShape->BrushColor()), path)
      .ok();
}

void MainForm::DeleteSourceFile(int index) {
  if (index == -1) return;
  std::error_code ignored;
  std::filesystem::remove(PathFromUtf8(FilePathAt(index)), ignored);
}

}  // namespace velkaron
