#include <QToolButton>
#include <stdexcept>

#include "core/capture/capture_file.h"
#include "window/controls.h"
#include "window/form.h"

namespace velkaron {

void TForm1::AddListEntry(const std::string& path, const std::string& display_text) {
  FilePaths.push_back(path);
  ListBox1->AddItem(QString::fromStdString(display_text));
  SaveAllBtn->setEnabled(true);
  ListClearBtn->setEnabled(true);
}

void TForm1::RemoveListEntry(int index) {
  ListBox1->SetItemIndex(-1);
  FilePaths.erase(FilePaths.begin() + index);
  ListBox1->DeleteItem(index);
  SaveOneBtn->setEnabled(false);
  OneClearBtn->setEnabled(false);
  SaveAllBtn->setEnabled(!FilePaths.empty());
  ListClearBtn->setEnabled(!FilePaths.empty());
  Image1->Picture().SetSize(0, 0);
  Image1->repaint();
}

void TForm1::ClearFileList() {
  FilePaths.clear();
  ListBox1->SetItemIndex(-1);
  ListBox1->ClearItems();
  SaveOneBtn->setEnabled(false);
  OneClearBtn->setEnabled(false);
  SaveAllBtn->setEnabled(false);
  ListClearBtn->setEnabled(false);
}

bool TForm1::LoadPicture(const std::string& path) {
  const bool loaded = LoadCapture(path, Image1->Picture(), LayoutFlags, ScreenExtent).ok();
  SaveOneBtn->setEnabled(loaded);
  Image1->update();
  return loaded;
}

void TForm1::ShowCapture(Capture&& capture) {
  Image1->Picture() = std::move(capture.picture);
  LayoutFlags = capture.LayoutFlags;
  ScreenExtent = capture.ScreenExtent;
  Image1->update();
}

const std::string& TForm1::FilePathAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= FilePaths.size()) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  }
  return FilePaths[static_cast<std::size_t>(index)];
}

void TForm1::ListBox1Click() {
  LoadPicture(FilePathAt(ListBox1->ItemIndex()));
  OneClearBtn->setEnabled(true);
}

void TForm1::OneClearBtnClick() {
  const int index = ListBox1->ItemIndex();
  if (index < 0) {
    ui_.Beep(BeepKind::kDefault);
    return;
  }
  RemoveListEntry(index);
}

void TForm1::ListClearBtnClick() {
  ui_.Beep(BeepKind::kWarning);
  const char* text = JapaneseUi ? "この操作を続けると、ファイルリストがクリアされます。"
                                : "A file list will be cleared if this operation is continued.";
  if (ui_.WarningOkCancel(text) == DialogAnswer::kOk) ClearFileList();
}

}  // namespace velkaron
