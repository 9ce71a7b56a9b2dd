/*
 * Puts the interface language on the window's controls: visible captions, the names and
 * descriptions that screen readers give, tooltips that show shortcuts, and fonts fitted to the
 * captions. ApplyUiLanguage runs the steps in a fixed order. The services' language is set first.
 * Captions are set before they are fitted, because fitting measures the text now shown. Last, only
 * one language's pair of drop-hint labels is left visible. NameFrameColour and DescribePreview
 * read japanese_ui_ rather than a parameter, so that member must already hold the language when
 * they run.
 */
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <utility>

#include "window/controls.h"
#include "window/form.h"
#include "window/texts.h"

namespace velkaron {

// Captions are set from a table of control and text pairs. The link names and the tooltips further
// down read the button texts back, so they must run after the caption loop that sets those texts.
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
  // This follows japanese_ui_, not the japanese argument, so the two agree only when the caller
  // passes the member, as ApplyUiLanguage does.
  NameFrameColour();
  for (const Caption& caption : captions) {
    const QString text = QText(caption.text.In(japanese));
    // A control that is neither a CaptionLabel nor a button is passed over and keeps its old
    // caption.
    if (auto* label = qobject_cast<CaptionLabel*>(caption.control)) {
      label->SetCaption(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(caption.control)) {
      button->setText(text);
    }
  }
  // The links are read by their words, without the brackets they show.
  for (QAbstractButton* link : {AddCollectListBtn, DeleteCollectListBtn}) {
    QString words = link->text();
    // "[Add Folder...]" becomes "Add Folder...". A caption missing either bracket is used whole.
    if (words.startsWith(u'[') && words.endsWith(u']')) words = words.mid(1, words.size() - 2);
    link->setAccessibleName(words);
  }
  // The shortcuts are told in the tooltips of their buttons.
  for (const ButtonShortcut& shortcut : button_shortcuts_) {
    // A button with the text "Exit" and a key Qt spells X in native form gets the tooltip "Exit
    // (X)". Because this reads the caption just set, the tooltip follows the language.
    shortcut.button->setToolTip(QString("%1 (%2)").arg(
        shortcut.button->text(), shortcut.key.toString(QKeySequence::NativeText)));
  }
}

void MainForm::NameFrameColour() {
  // QColor::name gives "#rrggbb" in lower case; upper-cased, a frame colour of 255,128,0 is
  // announced as "Frame colour, #FF8000". The name holds the colour at the time of the call, so it
  // is stale after a change until this runs again.
  const QString colour = FrameColorShape->BrushColour().name().toUpper();
  FrameColorShape->setAccessibleName(
      QText(texts::kNameAndValue.In(japanese_ui_))
          .arg(QText(texts::kFrameColourName.In(japanese_ui_)), colour));
}

void MainForm::DescribePreview(const std::string& name) {
  const Bitmap& picture = state_.preview.picture;
  QString description;
  // An empty picture leaves the description empty, which clears the previous one. A 160 by 160
  // picture gives "160 × 160", or "shot.pdb, 160 × 160" when the name is "shot.pdb".
  if (!picture.Empty()) {
    description = QString("%1 × %2").arg(picture.Width()).arg(picture.Height());
    if (!name.empty()) {
      description = QText(texts::kNameAndValue.In(japanese_ui_))
                        .arg(QString::fromStdString(name), description);
    }
  }
  PreviewImage->setAccessibleDescription(description);
}

void MainForm::FitCaptions() {
  const auto scaled = [this](int pixels) {
    // std::lround rounds halves away from zero. With form_scale_ 1.5, 11 pixels becomes 16.5 and
    // then 17.
    return static_cast<int>(std::lround(pixels * form_scale_));
  };
  // The link captions keep their small size where it fits, else shrink
  // within their buttons.
  for (QAbstractButton* button : {AddCollectListBtn, DeleteCollectListBtn}) {
    FitCaptionToWidth(button, scaled(11));
  }
  // Both lines of the English hint show whole above the window's bottom
  // edge; the white copy takes the same size, one pixel lower.
  FitWrappedTextToHeight(LcEnMemo1Label, height() - LcEnMemo1Label->y(), scaled(13));
  LcEnMemo2Label->setFont(LcEnMemo1Label->font());
}

void MainForm::ApplyUiLanguage() {
  // The services are told first, so that dialogs opened from now on, and the folder chooser's own
  // questions, use the same language as the captions.
  ui_.SetInterfaceLanguage(japanese_ui_);
  SetLanguageCaptions(japanese_ui_);
  FitCaptions();
  LcJpMemo1Label->setVisible(japanese_ui_);
  LcJpMemo2Label->setVisible(japanese_ui_);
  LcEnMemo1Label->setVisible(!japanese_ui_);
  LcEnMemo2Label->setVisible(!japanese_ui_);
}

}  // namespace velkaron
