#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "core/collect/collection_folders.h"
#include "core/system/paths.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/texts.h"

namespace velkaron {
void MainForm::AddCollectListBtnClick() {
  std::string start = CollectFolderCombo->currentIndex() >= 0
                          ? FolderItemAt(*CollectFolderCombo, CollectFolderCombo->currentIndex())
                          : OutputFolder();
  if (!DirectoryExists(start)) start = AppFolder;
  // A typed folder that does not exist is confirmed, then made with its parents.
  const std::optional<std::string> chosen = ui_.SelectDirectory(
      start, FolderChooserOptions{.allow_create = true, .prompt = true, .perform_create = true});
  if (!chosen) return;

  int index = FindCollectionFolder(ItemTexts(*CollectFolderCombo), *chosen);
  if (index < 0) {
    AddFolderItem(*CollectFolderCombo, *chosen);
    index = CollectFolderCombo->count() - 1;
  }
  CollectFolderCombo->setCurrentIndex(index);
  CollectBtn->setEnabled(true);
  DeleteCollectListBtn->setEnabled(true);
}

void MainForm::CollectBtnClick() {
  const int index = CollectFolderCombo->currentIndex();
  if (index < 0) return;
  for (const CollectedFile& file : CollectCaptureFiles(FolderItemAt(*CollectFolderCombo, index))) {
    AddListEntry(file.path, file.name);
  }
}

void MainForm::DeleteCollectListBtnClick() {
  const int index = CollectFolderCombo->currentIndex();
  if (index < 0) {
    DeleteCollectListBtn->setEnabled(false);
    return;
  }
  const Confirmation question =
      DeleteFolderConfirmation(FolderItemAt(*CollectFolderCombo, index), JapaneseUi);
  if (ui_.ShowMessageBox(question.text, question.caption, MessageButtons::kOkCancel) !=
      DialogAnswer::kOk) {
    return;
  }
  CollectFolderCombo->removeItem(index);
  const int selection = SelectionAfterDelete(index, CollectFolderCombo->count());
  CollectFolderCombo->setCurrentIndex(selection);
  CollectFolderCombo->update();
  CollectBtn->setEnabled(selection >= 0);
  DeleteCollectListBtn->setEnabled(selection >= 0);
}

}  // namespace velkaron
