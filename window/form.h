#pragma once

#include <QKeySequence>
#include <QMargins>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "core/export/conversion.h"
#include "core/types/bitmap.h"
#include "window/one_window.h"
#include "window/ui_services.h"

class QAbstractButton;
class QAction;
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
  bool ctrl_held_at_start = false;  // Ctrl was down as the program started
  bool system_japanese = false;     // the system's locale language is Japanese
  std::string executable_path;      // full path of the running program
  UiServices* ui = nullptr;         // beeps and dialogs; must outlive the form
  // Files named on the command line, listed as if dropped.
  std::vector<std::string> opened_files;
  // Where the settings are kept and the save folder's default; empty for
  // the program's folder.
  std::string settings_file;
  std::string default_output_folder;
};

// The window's state apart from its controls: what the list holds, what
// the preview shows, the options and the save folder. The controls show it,
// the handlers change it, and UpdateActions derives from it what is enabled.
struct FormState {
  // The listed captures as the bytes of their names; entry i is row i.
  std::vector<std::string> file_paths;
  Capture preview;                // the working picture and its layout facts
  bool preview_saveable = false;  // the chosen entry's capture loaded
  bool entry_chosen = false;      // an entry was chosen since the list last changed
  // The options, as their boxes show them.
  bool screen_only = false;
  bool draw_frame = false;
  bool frame_within = false;
  Rgb frame_colour{};
  bool clear_after_save = false;
  bool delete_after_save = false;
  std::string output_folder;  // bytes; the box shows it readably
  std::vector<std::string> collection_folders;
  int collection_index = -1;  // the folder shown, or -1
};

// The largest scale of the window's design (logical pixels per design
// pixel, at most 1) at which the window and its frame fit into available,
// in logical pixels of a screen of device_ratio device pixels to one.
// Below 1 the device pixels per design pixel are whole eighths, so that a
// preview's pixels repeat in a steady pattern.
double FormScaleToFit(const QSize& available, const QMargins& frame, double device_ratio);

// The main window: its controls, its state and the handlers that change
// them. Handlers read the state, call the core, and show the state again.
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
  // Ctrl+O anywhere in the window, and the file list's context menu.
  QAction* AddFilesAction = nullptr;

  // The save dialog's fixed settings; folder and name are set on each use.
  SavePictureRequest SavePictureDialog;

  // The form's size and every control's place and font at scale times the
  // design's (see FormScaleToFit); the preview keeps its pixels whole.
  void ScaleForm(double scale);
  double FormScale() const { return form_scale_; }

  // How long a save-all run goes before its progress shows.
  int ProgressDelayMs = 500;

  // Files a later start of the program hands over: taken as if named at
  // this start, and the window comes to the front, with the desktop's leave
  // where the start brought it.
  void TakeHandedFiles(const std::vector<std::string>& names, const Activation& activation = {});
  // Says that another window holds this settings file but did not answer,
  // so that this one opened on its own.
  void SayOtherWindowUnanswered();

  // Start and end.
  void FormCreate();
  void FormDestroy();
  void ExitBtnClick();
  void AboutBtnClick();

  // File list and preview.
  void AddFilesClick();
  void FileListBoxClick();
  void OneClearBtnClick();
  void ListClearBtnClick();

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
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  friend class MainFormTest;

  static constexpr QSize kDesignSize{700, 524};
  static constexpr int kItemHeight = 12;

  void BuildControls();
  void ComeToFront(const Activation& activation);
  // The window at the largest scale at which it fits on its screen, and
  // centred in the screen's available area, its frame included.
  void PlaceOnScreen();
  QMargins FrameMargins() const;
  void SetTabOrder();
  void RouteEvents();
  void SetLanguageCaptions(bool japanese);
  // The links' and the drop hint's colours, readable on the window's.
  void ApplyThemeColours();
  // What screen readers say of the swatch (its colour) and of the preview
  // (the shown capture's name and size); name may be empty.
  void NameFrameColour();
  void DescribePreview(const std::string& name);
  void FitCaptions();

  // Every control's enabled state, from the state alone.
  void UpdateActions();

  // File list and preview.
  void AddListEntry(const std::string& path, const std::string& display_text);
  void RemoveListEntry(int index);
  void ClearFileList();
  bool LoadPicture(const std::string& path);
  void ShowCapture(Capture&& capture);
  const std::string& FilePathAt(int index) const;

  // Dropped files, in the order given.
  void WMDropFiles(const std::vector<std::string>& names);
  // Files named on the command line, in the order given: taken by their
  // content; the ones refused are said in one message once the window runs.
  void OpenNamedFiles(const std::vector<std::string>& names);

  // Interface language.
  void ApplyUiLanguage();

  // Export: the options and the save folder, shown and taken from their
  // controls.
  void ShowOptions();
  void TakeOptions();
  void SetOutputFolder(const std::string& folder);
  void TakeOutputFolder();
  void DeleteSourceFile(int index);

  // Collection folders, shown in their drop-down.
  void ShowCollectionFolders();

  // Settings.
  void LoadSettings();
  void SaveSettings();

  FormState state_;

  // The buttons pressed by a key, and where the key works.
  struct ButtonShortcut {
    QAbstractButton* button;
    QKeySequence key;
    QWidget* where;
  };
  std::vector<ButtonShortcut> button_shortcuts_;

  // Facts of the run, fixed at start.
  bool ctrl_held_at_start_ = false;
  bool system_japanese_ = false;
  bool japanese_ui_ = false;
  std::string app_folder_;
  std::string settings_file_;
  std::string default_output_folder_;

  UiServices& ui_;
  double form_scale_ = 1.0;
  // Until shortly after the first show, the window's frame as the window
  // manager draws it may still make the form smaller or move it.
  bool fitting_frame_ = false;
  // A save-all run is going on; a close request meanwhile waits for its end.
  bool saving_ = false;
  bool close_requested_ = false;
  std::vector<std::string> handed_during_save_;
};

}  // namespace velkaron
