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
  // Files named on the command line, listed as if dropped.
  std::vector<std::string> OpenedFiles;
  // Where the settings are kept and the save folder's default; empty for
  // the program's folder.
  std::string SettingsFile;
  std::string DefaultOutputFolder;
};

// The main window. It owns the program's state: the file list, the picture
// in the preview and its layout facts, the interface language and the
// program's folder. Handlers read the controls, call the core and set the
// controls.
class MainForm : public QWidget {
  Q_OBJECT

 public:
  explicit MainForm(const FormStart& start);
  ~MainForm() override;

  // Controls, in creation order.
  PictureBox* PreviewImage = nullptr;
  ShapeBox* PreviewEdge = nullptr;
  QToolButton* SaveOneBtn = nullptr;
  QToolButton* SaveAllBtn = nullptr;
  CaptionLabel* LcPreviewLabel = nullptr;
  CaptionLabel* LcFilelistLabel = nullptr;
  QToolButton* ListClearBtn = nullptr;
  CaptionLabel* LcCurSaveFolderLabel = nullptr;
  QToolButton* OutputFolderBtn = nullptr;
  CaptionLabel* LcJpMemo2Label = nullptr;
  CaptionLabel* LcJpMemo1Label = nullptr;
  QToolButton* OneClearBtn = nullptr;
  QToolButton* AboutBtn = nullptr;
  CaptionLabel* LcOptionLabel = nullptr;
  CaptionLabel* LcOneTouchCollLabel = nullptr;
  QToolButton* AddCollectListBtn = nullptr;
  QToolButton* CollectBtn = nullptr;
  QToolButton* DeleteCollectListBtn = nullptr;
  CaptionLabel* LcEnMemo2Label = nullptr;
  CaptionLabel* LcEnMemo1Label = nullptr;
  ClickListBox* FileListBox = nullptr;
  QPushButton* ExitBtn = nullptr;
  QLineEdit* OutputFolderEdit = nullptr;
  QCheckBox* SaveAfterClearCB = nullptr;
  QGroupBox* OptionGroup = nullptr;
  QFrame* FrameColorBevel = nullptr;
  ShapeBox* FrameColorShape = nullptr;
  QCheckBox* SaveOnFrameCB = nullptr;
  QCheckBox* FrameWithinCB = nullptr;
  QCheckBox* SaveOnScrOnlyCB = nullptr;
  QComboBox* CollectFolderCombo = nullptr;
  QCheckBox* SaveAfterDeleteCB = nullptr;

  // The save dialog's fixed settings; folder and name are set on each use.
  SavePictureRequest SavePictureDialog;

  // How long a save-all run goes before its progress shows.
  int ProgressDelayMs = 500;

  // Start and end.
  void FormCreate();
  void FormDestroy();
  void ExitBtnClick();

  // File list and preview.
  void FileListBoxClick();
  void OneClearBtnClick();
  void ListClearBtnClick();

  // About box.
  void AboutBtnClick();

  // Save commands and their choosers.
  void SaveOneBtnClick();
  void SaveAllBtnClick();
  void OutputFolderBtnClick();
  void FrameColorShapeMouseUp();

  // Collection folders.
  void AddCollectListBtnClick();
  void CollectBtnClick();
  void DeleteCollectListBtnClick();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class MainFormTest;

  void BuildControls();
  void SetTabOrder();
  void RouteEvents();
  void SetLanguageCaptions(bool japanese);
  void FitCaptions();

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

  // The output folder: the box shows it readably; a folder whose name is no
  // UTF-8 is kept byte for byte until the user types another.
  void SetOutputFolder(const std::string& folder);
  std::string OutputFolder() const;

  // Settings.
  void LoadSettings();
  void SaveSettings();

  // Full paths of the listed files; entry i belongs to item i of FileListBox.
  std::vector<std::string> FilePaths;
  bool CtrlHeldAtStart = false;
  bool JapaneseUi = false;
  std::int32_t ScreenExtent = 0;
  std::uint8_t LayoutFlags = 0;
  std::string AppFolder;
  std::string output_folder_;
  QString output_folder_shown_;
  std::string SettingsFile;
  std::string DefaultOutputFolder;

  UiServices& ui_;
  bool system_japanese_ = false;
  // A save-all run is going on; a close request meanwhile waits for its end.
  bool saving_ = false;
  bool close_requested_ = false;
};

}  // namespace velkaron
