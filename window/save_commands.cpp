#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <filesystem>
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
  for (int k = 0; k < FileListBox->count(); ++k) {
    FileConversion result = run.Convert(FilePathAt(k));
    if (result.loaded) {
      last_loaded = std::move(result.capture);
      any_loaded = true;
    }
    if (result.status) {
      ++saved;
      continue;
    }
    ++failed;
    // A framed write that fails counts without a beep, as intended; every
    // other failure beeps.
    const bool framed_write =
        options.frame != FrameMode::kNone &&
        (result.failed == ConversionStep::kFrame || result.failed == ConversionStep::kWrite);
    if (!framed_write) ui_.Beep(BeepKind::kDefault);
  }
  // The preview ends on the last capture that loaded, cut but not framed.
  if (any_loaded) ShowCapture(std::move(last_loaded));
  const std::string report = SaveAllReport(saved, failed, JapaneseUi);
  ClearFileList();
  ui_.ShowMessageBox(report, std::string(texts::kReportCaption), MessageButtons::kOk);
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
