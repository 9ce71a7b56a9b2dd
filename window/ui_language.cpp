#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include "window/controls.h"
#include "window/form.h"

namespace velkaron {

void MainForm::SetLanguageCaptions(bool japanese) {
  struct Caption {
    QWidget* control;
    const char* japanese;
    const char* english;
  };
  const Caption captions[] = {
      {LcPreviewLabel, "プレビュー", "Preview"},
      {LcFilelistLabel, "ファイルリスト", "File list"},
      {LcOneTouchCollLabel, "ワンタッチ収集フォルダー：", "One-touch collect:"},
      {LcCurSaveFolderLabel, "カレントセーブフォルダー：", "Current Save Folder:"},
      {LcOptionLabel, "オプション：", "Option:"},
      {ListClearBtn, "全クリアー...", "All Clear..."},
      {OneClearBtn, "クリアー", "Clear"},
      {AddCollectListBtn, "[フォルダー追加...]", "[Add Folder...]"},
      {DeleteCollectListBtn, "[表示中項目削除...]", "[Delete display Folder...]"},
      {CollectBtn, "上のフォルダーから収集", "Collect Folder Contents !"},
      {SaveOnFrameCB, "保存時に枠付け", "Frame attach."},
      {FrameWithinCB, "内側", "Inside"},
      {SaveOnScrOnlyCB, "スクリーン領域のみ保存", "Confine to screen area"},
      {SaveOneBtn, "BMPで保存...", "It saves by BMP..."},
      {SaveAllBtn, "BMPで全保存", "All are saved by BMP"},
      {SaveAfterClearCB, "保存したらクリアー", "Clear, when saving."},
      {SaveAfterDeleteCB, "保存後にPDBを削除", "Delete 'PDB', whe saving."},
      {ExitBtn, "終了", "Exit"},
  };
  for (const Caption& caption : captions) {
    const QString text = QString::fromUtf8(japanese ? caption.japanese : caption.english);
    if (auto* label = qobject_cast<CaptionLabel*>(caption.control)) {
      label->SetCaption(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(caption.control)) {
      button->setText(text);
    }
  }
}

void MainForm::ApplyUiLanguage() {
  SetLanguageCaptions(JapaneseUi);
  LcJpMemo1Label->setVisible(JapaneseUi);
  LcJpMemo2Label->setVisible(JapaneseUi);
  LcEnMemo1Label->setVisible(!JapaneseUi);
  LcEnMemo2Label->setVisible(!JapaneseUi);
}

}  // namespace velkaron
