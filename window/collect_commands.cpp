/*
 * Handles the collection-folder combo box: adding a chosen folder, collecting the capture files of
 * the selected one into the list, and deleting one after confirmation. The folders live in
 * state_.collection_folders, and state_.collection_index marks the selected one (-1 for none).
 * Each change updates that state first, then rebuilds the combo from it with ShowCollectionFolders
 * and calls UpdateActions.
 */
#include <QComboBox>
#include <QSignalBlocker>

#include "core/collect/collection_folders.h"
#include "core/system/paths.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/texts.h"

namespace velkaron {

void MainForm::ShowCollectionFolders() {
  // Blocks the combo's signals while it is cleared and refilled, so the rebuild reports no
  // selection changes.
  const QSignalBlocker quiet(CollectFolderCombo);
  CollectFolderCombo->clear();
  for (const std::string& folder : state_.collection_folders) {
    AddFolderItem(*CollectFolderCombo, folder);
  }
  CollectFolderCombo->setCurrentIndex(state_.collection_index);
  CollectFolderCombo->update();
}

void MainForm::AddCollectListBtnClick() {
  std::string start = state_.collection_index >= 0
                          ? state_.collection_folders[state_.collection_index]
                          : state_.output_folder;
  // Starts from the selected collection folder, else the output folder, and falls back to the
  // application folder when that one does not exist.
  if (!DirectoryExists(start)) start = app_folder_;
  // A typed folder that does not exist is confirmed, then made with its parents.
  const std::optional<std::string> chosen = ui_.SelectDirectory(
      start, FolderChooserOptions{.allow_create = true, .prompt = true, .perform_create = true});
  if (!chosen) return;

  // A folder already in the list is selected again rather than added twice.
  int index = FindCollectionFolder(state_.collection_folders, *chosen);
  if (index < 0) {
    state_.collection_folders.push_back(*chosen);
    index = static_cast<int>(state_.collection_folders.size()) - 1;
  }
  state_.collection_index = index;
  ShowCollectionFolders();
  UpdateActions();
}

void MainForm::CollectBtnClick() {
  if (state_.collection_index < 0) return;
  const std::string folder = state_.collection_folders[state_.collection_index];
  // Each collected file is added to the list with its path and name; an empty folder adds nothing.
  for (const CollectedFile& file : CollectCaptureFiles(folder)) AddListEntry(file.path, file.name);
}

void MainForm::DeleteCollectListBtnClick() {
  const int index = state_.collection_index;
  if (index < 0) {
    UpdateActions();
    return;
  }
  const Confirmation question =
      DeleteFolderConfirmation(state_.collection_folders[index], japanese_ui_);
  if (ui_.ShowMessageBox(question.text, question.caption, MessageButtons::kOkCancel) !=
      DialogAnswer::kOk) {
    return;
  }
  state_.collection_folders.erase(state_.collection_folders.begin() + index);
  // The new selection comes from SelectionAfterDelete, given the deleted position and the
  // shortened count.
  state_.collection_index =
      SelectionAfterDelete(index, static_cast<int>(state_.collection_folders.size()));
  ShowCollectionFolders();
  UpdateActions();
}

}  // namespace velkaron
