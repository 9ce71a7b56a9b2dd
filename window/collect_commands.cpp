#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "core/collect/collection_folders.h"
#include "core/system/paths.h"
#include "window/controls.h"
#include "window/form.h"

namespace velkaron {
void TForm1::AddCollectListBtnClick() {
  std::string start = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText().toStdString()
                                                     : Edit1->text().toStdString();
  if (!DirectoryExists(start)) start = AppFolder;
  // A typed folder that does not exist is confirmed, then made with its parents.
  const std::optional<std::string> chosen = ui_.SelectDirectory(
      start, FolderChooserOptions{.allow_create = true, .prompt = true, .perform_create = true});
  if (!chosen) return;

  int index = FindCollectionFolder(ItemTexts(*ComboBox1), *chosen);
  if (index < 0) {
    ComboBox1->addItem(QString::fromStdString(*chosen));
    index = ComboBox1->count() - 1;
  }
  ComboBox1->setCurrentIndex(index);
  CollectBtn->setEnabled(true);
  DeleteCollectListBtn->setEnabled(true);
}

void TForm1::CollectBtnClick() {
  const int index = ComboBox1->currentIndex();
  if (index < 0) return;
  for (const CollectedFile& file : CollectCaptureFiles(ComboBox1->itemText(index).toStdString())) {
    AddListEntry(file.path, file.name);
  }
}

void TForm1::DeleteCollectListBtnClick() {
  const int index = ComboBox1->currentIndex();
  if (index < 0) {
    DeleteCollectListBtn->setEnabled(false);
    return;
  }
  const Confirmation question =
      DeleteFolderConfirmation(ComboBox1->itemText(index).toStdString(), JapaneseUi);
  if (ui_.ShowMessageBox(question.text, question.caption, MessageButtons::kOkCancel) !=
      DialogAnswer::kOk) {
    return;
  }
  ComboBox1->removeItem(index);
  const int selection = SelectionAfterDelete(index, ComboBox1->count());
  ComboBox1->setCurrentIndex(selection);
  ComboBox1->update();
  CollectBtn->setEnabled(selection >= 0);
  DeleteCollectListBtn->setEnabled(selection >= 0);
}

}  // namespace velkaron
