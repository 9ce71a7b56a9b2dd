#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "core/export/conversion.h"
#include "core/types/bitmap.h"
#include "window/ui_services.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace velkaron {

class CaptionLabel;
class ClickListBox;
class PictureBox;
class ShapeBox;

// What the main window is told about its start; tests set it freely.
struct FormStart {
  bool CtrlHeldAtStart = false;  // Ctrl was down as the program started
  bool SystemJapanese = false;   // the system's locale language is Japanese
  std::string ExecutablePath;    // full path of the running program
  UiServices* Ui = nullptr;      // beeps and dialogs; must outlive the form
};

// The main window. It owns the program's state: the file list, the picture
// in the preview and its layout facts, the interface language and the
// program's folder. Handlers read the controls, call the core and set the
// controls.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(const FormStart& start);
  ~TForm1() override;

  // Controls, in creation order.
  PictureBox* Image1 = nullptr;
  ShapeBox* Shape1 = nullptr;
  QToolButton* SaveOneBtn = nullptr;
  QToolButton* SaveAllBtn = nullptr;
  CaptionLabel* LcPreviewLabel = nullptr;
  CaptionLabel* LcFilelistLabel = nullptr;
  QToolButton* ListClearBtn = nullptr;
  CaptionLabel* LcCurSaveFolderLabel = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  CaptionLabel* LcJpMemo2Label = nullptr;
  CaptionLabel* LcJpMemo1Label = nullptr;
  QToolButton* OneClearBtn = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  CaptionLabel* LcOptionLabel = nullptr;
  CaptionLabel* LcOneTouchCollLabel = nullptr;
  QToolButton* AddCollectListBtn = nullptr;
  QToolButton* CollectBtn = nullptr;
  QToolButton* DeleteCollectListBtn = nullptr;
  CaptionLabel* LcEnMemo2Label = nullptr;
  CaptionLabel* LcEnMemo1Label = nullptr;
  ClickListBox* ListBox1 = nullptr;
  QPushButton* ExitBtn = nullptr;
  QLineEdit* Edit1 = nullptr;
  QCheckBox* SaveAfterClearCB = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QFrame* Bevel1 = nullptr;
  ShapeBox* FrameColorShape = nullptr;
  QCheckBox* SaveOnFrameCB = nullptr;
  QCheckBox* FrameWithinCB = nullptr;
  QCheckBox* SaveOnScrOnlyCB = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QCheckBox* SaveAfterDeleteCB = nullptr;

  // The save dialog's fixed settings; folder and name are set on each use.
  SavePictureRequest SavePictureDialog1;

  // Start and end.
  void FormCreate();
  void FormDestroy();
  void ExitBtnClick();

  // File list and preview.
  void ListBox1Click();
  void OneClearBtnClick();
  void ListClearBtnClick();

  // About box.
  void SpeedButton1Click();

  // Save commands and their choosers.
  void SaveOneBtnClick();
  void SaveAllBtnClick();
  void SpeedButton4Click();
  void FrameColorShapeMouseUp();

  // Collection folders.
  void AddCollectListBtnClick();
  void CollectBtnClick();
  void DeleteCollectListBtnClick();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class TForm1Test;

  void BuildControls();
  void SetTabOrder();
  void RouteEvents();
  void SetLanguageCaptions(bool japanese);

  // File list and preview.
  void AddListEntry(const std::string& path, const std::string& display_text);
  void RemoveListEntry(int index);
  void ClearFileList();
  bool LoadPicture(const std::string& path);
  void ShowCapture(Capture&& capture);
  const std::string& FilePathAt(int index) const;

  // Dropped files, in the order given.
  void WMDropFiles(const std::vector<std::string>& names);

  // Interface language.
  void ApplyUiLanguage();

  // Export.
  ConversionOptions CurrentConversionOptions() const;
  bool CropToScreenArea();
  bool SaveWithFrame(const Bitmap& picture, const std::string& path);
  void DeleteSourceFile(int index);

  // Settings.
  void LoadSettings();
  void SaveSettings();

  // Full paths of the listed files; entry i belongs to item i of ListBox1.
  std::vector<std::string> FilePaths;
  bool CtrlHeldAtStart = false;
  bool JapaneseUi = false;
  std::int32_t ScreenExtent = 0;
  std::uint8_t LayoutFlags = 0;
  std::string AppFolder;

  UiServices& ui_;
  bool system_japanese_ = false;
};

}  // namespace velkaron
