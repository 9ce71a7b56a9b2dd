#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <utility>

#include "window/controls.h"
#include "window/form.h"
#include "window/texts.h"

namespace velkaron {

void MainForm::SetLanguageCaptions(bool japanese) {
  struct Caption {
    QWidget* control;
    UiText text;
  };
  const Caption captions[] = {
      {LcPreviewLabel, texts::kPreviewLabel},
      {LcFilelistLabel, texts::kFileListLabel},
      {LcOneTouchCollLabel, texts::kOneTouchCollectLabel},
      {LcCurSaveFolderLabel, texts::kSaveFolderLabel},
      {LcOptionLabel, texts::kOptionLabel},
      {ListClearBtn, texts::kClearListButton},
      {OneClearBtn, texts::kClearOneButton},
      {AddCollectListBtn, texts::kAddFolderButton},
      {DeleteCollectListBtn, texts::kDeleteFolderButton},
      {CollectBtn, texts::kCollectButton},
      {SaveOnFrameCB, texts::kFrameCheck},
      {FrameWithinCB, texts::kFrameInsideCheck},
      {SaveOnScrOnlyCB, texts::kScreenOnlyCheck},
      {SaveOneBtn, texts::kSaveOneButton},
      {SaveAllBtn, texts::kSaveAllButton},
      {SaveAfterClearCB, texts::kClearAfterSaveCheck},
      {SaveAfterDeleteCB, texts::kDeleteAfterSaveCheck},
      {ExitBtn, texts::kExitButton},
  };
  AddFilesAction->setText(QText(texts::kAddFilesCommand.In(japanese)));
  const std::pair<QWidget*, UiText> names[] = {
      {FileListBox, texts::kFileListName},
      {PreviewImage, texts::kPreviewName},
      {OutputFolderEdit, texts::kSaveFolderName},
      {OutputFolderBtn, texts::kChooseSaveFolderName},
      {CollectFolderCombo, texts::kCollectFolderName},
      {OptionGroup, texts::kOptionsName},
      {FrameColorShape, texts::kFrameColourName},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(QText(name.In(japanese)));
  for (const Caption& caption : captions) {
    const QString text = QText(caption.text.In(japanese));
    if (auto* label = qobject_cast<CaptionLabel*>(caption.control)) {
      label->SetCaption(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(caption.control)) {
      button->setText(text);
    }
  }
  // The shortcuts are told in the tooltips of their buttons.
  for (const ButtonShortcut& shortcut : button_shortcuts_) {
    shortcut.button->setToolTip(QString("%1 (%2)").arg(
        shortcut.button->text(), shortcut.key.toString(QKeySequence::NativeText)));
  }
}

void MainForm::FitCaptions() {
  // The link captions keep their small size where it fits, else shrink
  // within their buttons.
  for (QAbstractButton* button : {AddCollectListBtn, DeleteCollectListBtn}) {
    FitCaptionToWidth(button, 11);
  }
}

void MainForm::ApplyUiLanguage() {
  ui_.SetInterfaceLanguage(japanese_ui_);
  SetLanguageCaptions(japanese_ui_);
  FitCaptions();
  LcJpMemo1Label->setVisible(japanese_ui_);
  LcJpMemo2Label->setVisible(japanese_ui_);
  LcEnMemo1Label->setVisible(!japanese_ui_);
  LcEnMemo2Label->setVisible(!japanese_ui_);
}

}  // namespace velkaron
