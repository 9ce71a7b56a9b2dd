#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "core/export/conversion.h"
#include "core/export/output_names.h"
#include "core/system/paths.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/texts.h"
#include "window/ui_services_qt.h"

namespace velkaron {

namespace {

// The conversion the option boxes ask for.
ConversionOptions ConversionOf(const FormState& state) {
  ConversionOptions options;
  options.screen_only = state.screen_only;
  if (state.draw_frame)
    options.frame = state.frame_within ? FrameMode::kInside : FrameMode::kAround;
  options.frame_colour = state.frame_colour;
  return options;
}

}  // namespace

void MainForm::ShowOptions() {
  // Checking a box takes the boxes again: each is set from this copy.
  const FormState shown = state_;
  SaveOnFrameCB->setChecked(shown.draw_frame);
  FrameWithinCB->setChecked(shown.frame_within);
  SaveOnScrOnlyCB->setChecked(shown.screen_only);
  FrameColorShape->SetBrushColour(QColorOf(shown.frame_colour));
  SaveAfterClearCB->setChecked(shown.clear_after_save);
  SaveAfterDeleteCB->setChecked(shown.delete_after_save);
}

void MainForm::TakeOptions() {
  state_.draw_frame = SaveOnFrameCB->isChecked();
  state_.frame_within = FrameWithinCB->isChecked();
  state_.screen_only = SaveOnScrOnlyCB->isChecked();
  state_.clear_after_save = SaveAfterClearCB->isChecked();
  state_.delete_after_save = SaveAfterDeleteCB->isChecked();
  state_.frame_colour = RgbOf(FrameColorShape->BrushColour());
}

void MainForm::SetOutputFolder(const std::string& folder) {
  state_.output_folder = folder;
  OutputFolderEdit->setText(QString::fromStdString(folder));
}

void MainForm::TakeOutputFolder() {
  // The box shows a folder whose name is no UTF-8 readably; its bytes are
  // kept until the user types another.
  const QString shown = OutputFolderEdit->text();
  if (shown != QString::fromStdString(state_.output_folder)) {
    state_.output_folder = shown.toStdString();
  }
}

void MainForm::SaveOneBtnClick() {
  const int index = FileListBox->ItemIndex();
  if (index < 0) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  SavePictureDialog.initial_folder = state_.output_folder;
  SavePictureDialog.file_name = BmpNameFor(FilePathAt(index));
  const std::optional<std::string> chosen = ui_.SavePicture(SavePictureDialog);
  if (!chosen) return;
  // Writing the BMP over the capture itself would destroy the capture.
  if (NamesSameFile(*chosen, FilePathAt(index))) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  // Another listed capture is not written over either: its name counts as
  // taken, and the picture gets the next free one.
  const std::string target = NameClearOf(RunInputs(state_.file_paths), *chosen);
  // The preview is cut in place, as the saved picture is. A failed cut or
  // write ends save one quietly; the entry and its source stay, since the
  // after-save actions follow a complete write only.
  // The dialog offers BMP and PNG; the name's extension says which.
  ConversionOptions options = ConversionOf(state_);
  if (CompareIgnoringCase(FileExtension(target), ".png") == 0) options.format = OutputFormat::kPng;
  const Status saved = ConvertCapture(state_.preview, options, target);
  PreviewImage->update();
  if (!saved) return;
  if (state_.delete_after_save) {
    const int selected = FileListBox->ItemIndex();
    DeleteSourceFile(selected);
    RemoveListEntry(selected);
  } else if (state_.clear_after_save) {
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
  const std::string folder = state_.output_folder;
  if (folder.empty()) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  const ConversionOptions options = ConversionOf(state_);
  ConversionRun run(folder, options, state_.delete_after_save);
  run.TakeInputs(state_.file_paths);
  int saved = 0;
  int failed = 0;
  // The failures the system gave a reason for, said below the report; a
  // few are enough to tell what went wrong.
  constexpr int kReasonsShown = 10;
  std::string reasons;
  int with_reason = 0;
  Capture last_loaded;
  bool any_loaded = false;
  saving_ = true;
  {
    const int total = static_cast<int>(state_.file_paths.size());
    SaveAllProgress progress(this, total, ProgressDelayMs, japanese_ui_);
    for (int k = 0; k < total; ++k) {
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
        const FailureKind kind = result.status.kind();
        const bool framed_write = options.frame != FrameMode::kNone &&
                                  (kind == FailureKind::kFrame || kind == FailureKind::kWrite);
        if (!framed_write) ui_.Beep(BeepKind::kDefault);
        if (const int error = result.status.values().system_error; error != 0) {
          const UiText what =
              kind == FailureKind::kWrite ? texts::kSaveFailedWrite : texts::kSaveFailedRead;
          if (++with_reason <= kReasonsShown) {
            reasons += "\n" + FilePathAt(k) + ": " + std::string(what.In(japanese_ui_)) + ": " +
                       SystemErrorText(error);
          } else if (with_reason == kReasonsShown + 1) {
            reasons += "\n…";
          }
        }
      }
      progress.Step(k + 1);
    }
  }
  // The preview ends on the last capture that loaded, cut but not framed.
  if (any_loaded) ShowCapture(std::move(last_loaded));
  const std::string report =
      SaveAllReport(saved, failed, japanese_ui_) + (reasons.empty() ? "" : "\n" + reasons);
  ClearFileList();
  ui_.ShowMessageBox(report, std::string(texts::kReportCaption), MessageButtons::kOk);
  saving_ = false;
  if (!handed_during_save_.empty()) OpenNamedFiles(std::exchange(handed_during_save_, {}));
  // A close asked for during the run is carried out now.
  if (close_requested_) {
    close_requested_ = false;
    close();
  }
}

void MainForm::OutputFolderBtnClick() {
  const std::optional<std::string> chosen = ui_.SelectDirectory(
      state_.output_folder,
      FolderChooserOptions{.allow_create = true, .prompt = true, .perform_create = true});
  if (chosen) SetOutputFolder(*chosen);
}

void MainForm::FrameColorShapeMouseUp() {
  const std::optional<Rgb> chosen = ui_.ChooseColour(state_.frame_colour);
  if (!chosen) return;
  FrameColorShape->SetBrushColour(QColorOf(*chosen));
  FrameColorShape->repaint();
}

void MainForm::DeleteSourceFile(int index) {
  if (index == -1) return;
  std::error_code ignored;
  std::filesystem::remove(PathFromUtf8(FilePathAt(index)), ignored);
}

}  // namespace velkaron
