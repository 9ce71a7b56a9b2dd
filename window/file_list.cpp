/*
 * Keeps the form's file list: state_.file_paths and the rows of FileListBox grow and shrink
 * together, so row i names the path at index i. Choosing a row loads that capture into
 * state_.preview, which PreviewImage draws. The flags preview_saveable and entry_chosen record the
 * outcome, and each change ends in UpdateActions so the buttons follow the state.
 */
#include <QLineEdit>
#include <QToolButton>
#include <stdexcept>

#include "core/capture/capture_file.h"
#include "core/system/paths.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/texts.h"

namespace velkaron {

void MainForm::AddListEntry(const std::string& path, const std::string& display_text) {
  state_.file_paths.push_back(path);
  FileListBox->AddItem(QString::fromStdString(display_text), QString::fromStdString(path));
  UpdateActions();
}

void MainForm::RemoveListEntry(int index) {
  // The selection is dropped before the row goes, so no selected index outlives its entry;
  // SetItemIndex is a program change and raises no Click.
  FileListBox->SetItemIndex(-1);
  state_.file_paths.erase(state_.file_paths.begin() + index);
  FileListBox->DeleteItem(index);
  state_.preview_saveable = false;
  state_.entry_chosen = false;
  // A 0×0 picture leaves the preview blank, and repaint shows it at once.
  state_.preview.picture.SetSize(0, 0);
  PreviewImage->repaint();
  DescribePreview("");
  UpdateActions();
}

void MainForm::ClearFileList() {
  state_.file_paths.clear();
  FileListBox->SetItemIndex(-1);
  FileListBox->ClearItems();
  state_.preview_saveable = false;
  state_.entry_chosen = false;
  UpdateActions();
}

bool MainForm::LoadPicture(const std::string& path) {
  // Only a successful load enables saving the preview.
  state_.preview_saveable = LoadCaptureFile(path, state_.preview).ok();
  PreviewImage->update();
  DescribePreview(ExtractFileName(path));
  UpdateActions();
  return state_.preview_saveable;
}

void MainForm::ShowCapture(Capture&& capture) {
  state_.preview = std::move(capture);
  PreviewImage->update();
  DescribePreview("");
}

const std::string& MainForm::FilePathAt(int index) const {
  // Row -1, nothing selected, is refused here with an exception naming the index.
  if (index < 0 || static_cast<std::size_t>(index) >= state_.file_paths.size()) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  }
  return state_.file_paths[static_cast<std::size_t>(index)];
}

void MainForm::FileListBoxClick() {
  const std::string& path = FilePathAt(FileListBox->ItemIndex());
  state_.entry_chosen = true;
  LoadPicture(path);
}

void MainForm::OneClearBtnClick() {
  const int index = FileListBox->ItemIndex();
  if (index < 0) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  RemoveListEntry(index);
}

void MainForm::ListClearBtnClick() {
  ui_.Beep(BeepKind::kWarning);
  const std::string text(texts::kClearListWarning.In(japanese_ui_));
  if (ui_.WarningOkCancel(text) == DialogAnswer::kOk) ClearFileList();
}

}  // namespace velkaron
