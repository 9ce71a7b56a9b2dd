/*
 * Runs the form's save commands: saving the selected capture through a dialog, saving every listed
 * capture into the chosen folder, choosing that folder and the frame colour. SaveToFile and
 * CropToScreenArea report failure by throwing, and the commands catch it; SaveWithFrame turns any
 * failure into false. Cropping changes the shown picture in place before it is written, and a
 * source file is deleted only after its picture was written.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "app/controls.h"
#include "app/form.h"
#include "export/bmp_file.h"
#include "export/output_names.h"
#include "export/render.h"
#include "export/save_report.h"
#include "platform/paths.h"
#include "platform/ui_services_qt.h"

namespace velkaron {
namespace {

// The plain write. A failure raises, and the save commands treat it so.
void SaveToFile(const Bitmap& picture, const std::string& path) {
  // The thrown text leads with the path, then the status's reason.
  if (Status written = WriteBmpFile(picture, path); !written) {
    throw std::runtime_error(path + ": " + written.reason());
  }
}

}  // namespace

// Beeps when nothing is selected; the dialog starts in the folder field with a BMP name derived
// from the capture's path.
void TForm1::SaveOneBtnClick() {
  const int index = ListBox1->ItemIndex();
  if (index < 0) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  SavePictureDialog1.initial_folder = Edit1->text().toStdString();
  SavePictureDialog1.file_name = BmpNameFor(FilePathAt(index));
  const std::optional<std::string> chosen = ui_.SavePicture(SavePictureDialog1);
  if (!chosen) return;
  // Writing the BMP over the capture itself would destroy the capture.
  if (NamesSameFile(*chosen, FilePathAt(index))) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  try {
    bool success = false;
    // The crop changes Image1's picture itself, so the shown picture stays cropped after saving.
    if (SaveOnScrOnlyCB->isChecked()) CropToScreenArea();
    if (SaveOnFrameCB->isChecked()) {
      success = SaveWithFrame(Image1->Picture(), *chosen);
    } else {
      SaveToFile(Image1->Picture(), *chosen);
      success = true;
    }
    // Delete takes precedence over clear; either one runs only after a successful write, and both
    // drop the list entry.
    if (success && SaveAfterDeleteCB->isChecked()) {
      const int selected = ListBox1->ItemIndex();
      DeleteSourceFile(selected);
      RemoveListEntry(selected);
    } else if (success && SaveAfterClearCB->isChecked()) {
      RemoveListEntry(ListBox1->ItemIndex());
    }
  } catch (...) {
    // A failed save one ends quietly; the entry and its source stay.
  }
}

// Each entry is loaded into Image1, optionally cropped, and written under a name proposed for the
// folder; a failed load, a failed framed write and a thrown error are each counted as failed.
// Sources are deleted inside the loop but entries stay listed until the loop ends, so indexes stay
// valid.
void TForm1::SaveAllBtnClick() {
  if (ListBox1->count() == 0) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  // Without a folder there is nowhere to write; the list is kept.
  const std::string folder_text = Edit1->text().toStdString();
  if (folder_text.empty()) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  const std::string folder = IncludeTrailingSeparator(folder_text);
  RunOutputNames names;
  int saved = 0;
  int failed = 0;
  for (int k = 0; k < ListBox1->count(); ++k) {
    const std::string path = FilePathAt(k);
    if (!LoadPicture(path)) {
      ui_.Beep(BeepKind::kDefault);
      ++failed;
      continue;
    }
    try {
      if (SaveOnScrOnlyCB->isChecked()) CropToScreenArea();
      const std::string target = names.Propose(folder, path);
      if (SaveOnFrameCB->isChecked()) {
        if (!SaveWithFrame(Image1->Picture(), target)) {
          ++failed;
          // A framed failure is counted without a beep and without claiming the name.
          continue;
        }
      } else {
        SaveToFile(Image1->Picture(), target);
      }
      // The name is claimed only after its file was written.
      names.Claim(target);
      ++saved;
      if (SaveAfterDeleteCB->isChecked()) DeleteSourceFile(k);
    } catch (...) {
      ui_.Beep(BeepKind::kDefault);
      ++failed;
    }
  }
  const std::string report = SaveAllReport(saved, failed, JapaneseUi);
  // The list is emptied whatever the counts were, before the report is shown.
  ClearFileList();
  ui_.ShowMessageBox(report, "報告", MessageButtons::kOk);
}

void TForm1::SpeedButton4Click() {
  const std::optional<std::string> chosen = ui_.SelectDirectory(
      Edit1->text().toStdString(),
      FolderChooserOptions{.allow_create = true, .prompt = true, .perform_create = true});
  // The folder field changes only when a folder was chosen.
  if (chosen) Edit1->setText(QString::fromStdString(*chosen));
}

void TForm1::FrameColorShapeMouseUp() {
  // The chooser starts from the current frame colour; cancelling leaves it unchanged.
  const std::optional<Rgb> chosen = ui_.ChooseColor(RgbOf(FrameColorShape->BrushColor()));
  if (!chosen) return;
  FrameColorShape->SetBrushColor(QColorOf(*chosen));
  FrameColorShape->repaint();
}

void TForm1::CropToScreenArea() {
  const Status cut = CutToScreenArea(Image1->Picture(), LayoutFlags, ScreenExtent);
  // The view is refreshed before any throw, so it shows the picture as the cut left it even on
  // failure.
  Image1->update();
  if (!cut) throw std::runtime_error(cut.reason());
}

bool TForm1::SaveWithFrame(const Bitmap& picture, const std::string& path) {
  // A failed status and any exception both give false, so the reason is not passed on.
  try {
    return WriteFramedBmpFile(picture, FrameWithinCB->isChecked(),
                              RgbOf(FrameColorShape->BrushColor()), path)
        .ok();
  } catch (...) {
    return false;
  }
}

void TForm1::DeleteSourceFile(int index) {
  // -1 means no selection; a failed remove is ignored.
  if (index == -1) return;
  std::error_code ignored;
  std::filesystem::remove(PathFromUtf8(FilePathAt(index)), ignored);
}

}  // namespace velkaron
