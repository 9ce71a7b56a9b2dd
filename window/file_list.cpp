#include <QLineEdit>
#include <QToolButton>
#include <stdexcept>

#include "core/capture/capture_file.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/texts.h"

namespace velkaron {

void MainForm::AddListEntry(const std::string& path, const std::string& display_text) {
  FilePaths.push_back(path);
  FileListBox->AddItem(QString::fromStdString(display_text));
  SaveAllBtn->setEnabled(true);
  ListClearBtn->setEnabled(true);
}

void MainForm::RemoveListEntry(int index) {
  FileListBox->SetItemIndex(-1);
  FilePaths.erase(FilePaths.begin() + index);
  FileListBox->DeleteItem(index);
  SaveOneBtn->setEnabled(false);
  OneClearBtn->setEnabled(false);
  SaveAllBtn->setEnabled(!FilePaths.empty());
  ListClearBtn->setEnabled(!FilePaths.empty());
  PreviewImage->Picture().SetSize(0, 0);
  PreviewImage->repaint();
}

void MainForm::ClearFileList() {
  FilePaths.clear();
  FileListBox->SetItemIndex(-1);
  FileListBox->ClearItems();
  SaveOneBtn->setEnabled(false);
  OneClearBtn->setEnabled(false);
  SaveAllBtn->setEnabled(false);
  ListClearBtn->setEnabled(false);
}

bool MainForm::LoadPicture(const std::string& path) {
  const bool loaded = LoadCapture(path, PreviewImage->Picture(), LayoutFlags, ScreenExtent).ok();
  SaveOneBtn->setEnabled(loaded);
  PreviewImage->update();
  return loaded;
}

void MainForm::ShowCapture(Capture&& capture) {
  PreviewImage->Picture() = std::move(capture.picture);
  LayoutFlags = capture.LayoutFlags;
  ScreenExtent = capture.ScreenExtent;
  PreviewImage->update();
}

void MainForm::SetOutputFolder(const std::string& folder) {
  output_folder_ = folder;
  output_folder_shown_ = QString::fromStdString(folder);
  OutputFolderEdit->setText(output_folder_shown_);
}

std::string MainForm::OutputFolder() const {
  const QString shown = OutputFolderEdit->text();
  return shown == output_folder_shown_ ? output_folder_ : shown.toStdString();
}

const std::string& MainForm::FilePathAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= FilePaths.size()) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  }
  return FilePaths[static_cast<std::size_t>(index)];
}

void MainForm::FileListBoxClick() {
  LoadPicture(FilePathAt(FileListBox->ItemIndex()));
  OneClearBtn->setEnabled(true);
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
  const std::string text(texts::kClearListWarning.In(JapaneseUi));
  if (ui_.WarningOkCancel(text) == DialogAnswer::kOk) ClearFileList();
}

}  // namespace velkaron
