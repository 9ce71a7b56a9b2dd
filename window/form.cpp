#include "window/form.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include "core/settings/settings_file.h"
#include "core/system/paths.h"
#include "window/about.h"
#include "window/application.h"
#include "window/controls.h"
#include "window/texts.h"

namespace velkaron {
namespace {

const QColor kPurple(128, 0, 128);

template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(name);
  control->setGeometry(left, top, width, height);
  control->setProperty(kDesignGeometry, QRect(left, top, width, height));
  return control;
}

void SetFontPixelSize(QWidget* control, int pixels, const char* family = nullptr) {
  QFont font = control->font();
  if (family) font.setFamily(family);
  font.setPixelSize(pixels);
  control->setFont(font);
  control->setProperty(kDesignFontPixels, pixels);
}

void SetTextColour(QWidget* control, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = control->palette();
  palette.setColor(role, colour);
  control->setPalette(palette);
}

QToolButton* SpeedButton(QWidget* parent, const char* name, int left, int top, int width,
                         int height) {
  auto* button = Place(new QToolButton(parent), name, left, top, width, height);
  // Reached with Tab and pressed with Space or Enter; a click leaves the
  // focus where it was.
  button->setFocusPolicy(Qt::TabFocus);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  PressOnEnter(button);
  return button;
}

// Link blue while enabled (the palette's link colour where blue cannot be
// read); a disabled one greys out like any other button.
void SetLinkColour(QToolButton* button, const QPalette& window_palette) {
  const QColor link = ReadableLinkColour(window_palette);
  QPalette palette = button->palette();
  palette.setColor(QPalette::Active, QPalette::ButtonText, link);
  palette.setColor(QPalette::Inactive, QPalette::ButtonText, link);
  button->setPalette(palette);
}

// A flat, link-like speed button in small blue letters.
QToolButton* LinkButton(QWidget* parent, const char* name, int left, int top, int width,
                        int height) {
  QToolButton* button = SpeedButton(parent, name, left, top, width, height);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  SetFontPixelSize(button, 11);
  SetLinkColour(button, parent->palette());
  return button;
}

CaptionLabel* Label(QWidget* parent, const char* name, CaptionLabel::Sizing sizing, int left,
                    int top, int width, int height) {
  return Place(new CaptionLabel(parent, sizing), name, left, top, width, height);
}

QCheckBox* CheckBox(QWidget* parent, const char* name, int left, int top, int width, int height) {
  return Place(new QCheckBox(parent), name, left, top, width, height);
}

}  // namespace

MainForm::MainForm(const FormStart& start)
    // A window of fixed size: nothing to maximise.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      ctrl_held_at_start_(start.ctrl_held_at_start),
      system_japanese_(start.system_japanese),
      ui_(*start.ui) {
  BuildControls();
  app_folder_ = AppFolderOf(start.executable_path);
  // The settings file beside the program, unless main() chose another
  // place; none for a program at the root.
  if (!start.settings_file.empty())
    settings_file_ = start.settings_file;
  else if (!app_folder_.empty())
    settings_file_ = SettingsFilePath(app_folder_);
  default_output_folder_ =
      start.default_output_folder.empty() ? app_folder_ : start.default_output_folder;
  RunHandler(ui_, [this] { FormCreate(); });
  if (!start.opened_files.empty()) RunHandler(ui_, [&] { OpenNamedFiles(start.opened_files); });
  // The keyboard starts in the file list, and its focus shows as it would
  // after Tab.
  FileListBox->setFocus();
  setAttribute(Qt::WA_KeyboardFocusChange);
  PlaceOnScreen();
}

MainForm::~MainForm() {
  // The window goes away first; the controls keep their state for the
  // settings.
  hide();
  RunHandler(ui_, [this] { FormDestroy(); });
}

void MainForm::BuildControls() {
  using Sizing = CaptionLabel::Sizing;
  InstallScreenReaderInterfaces();
  SetScreenReaderRole(this, QAccessible::Window);
  setObjectName("Form1");
  setWindowTitle(QText(texts::kApplicationTitle));
  setFixedSize(kDesignSize);
  setFont(QFont("ＭＳ Ｐゴシック"));
  SetFontPixelSize(this, 12);

  // Painted controls first: they lie below every windowed control.
  PreviewImage = Place(new PictureBox(this), "Image1", 18, 15, 320, 480);
  PreviewEdge = Place(new ShapeBox(this), "Shape1", 17, 14, 322, 482);
  PreviewEdge->SetBrushClear(true);
  PreviewEdge->setEnabled(false);
  PreviewEdge->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The preview is read as a picture with its capture's name and size; its
  // edge and its caption would only say it again.
  SetScreenReaderRole(PreviewImage, QAccessible::Graphic);
  KeepFromScreenReaders(PreviewEdge);
  SaveOneBtn = SpeedButton(this, "SaveOneBtn", 351, 447, 166, 22);
  SaveAllBtn = SpeedButton(this, "SaveAllBtn", 351, 474, 166, 22);
  LcPreviewLabel = Label(this, "LcPreviewLabel", Sizing::kFixed, 127, 1, 92, 12);
  LcPreviewLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  KeepFromScreenReaders(LcPreviewLabel);
  LcFilelistLabel = Label(this, "LcFilelistLabel", Sizing::kFixed, 444, 1, 158, 12);
  LcFilelistLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  ListClearBtn = SpeedButton(this, "ListClearBtn", 347, 186, 72, 22);
  LcCurSaveFolderLabel = Label(this, "LcCurSaveFolderLabel", Sizing::kFitText, 350, 354, 122, 11);
  SetFontPixelSize(LcCurSaveFolderLabel, 11);
  OutputFolderBtn = SpeedButton(this, "SpeedButton4", 666, 369, 20, 22);
  OutputFolderBtn->setText("...");
  // The white copy of each hint lies one pixel right and below the purple
  // one and is drawn first, so the purple text gets a white edge.
  LcJpMemo2Label =
      Place(new ShadowLabel(this, Sizing::kFitText), "LcJpMemo2Label", 3, 503, 619, 13);
  LcJpMemo1Label = Label(this, "LcJpMemo1Label", Sizing::kFitText, 2, 502, 619, 13);
  for (CaptionLabel* label : {LcJpMemo2Label, LcJpMemo1Label}) {
    SetFontPixelSize(label, 13);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->SetCaption(QText(texts::kDropHint.japanese));
  }
  OneClearBtn = SpeedButton(this, "OneClearBtn", 423, 186, 64, 22);
  AboutBtn = SpeedButton(this, "SpeedButton1", 633, -1, 62, 15);
  AboutBtn->setText(QText(texts::kAboutButton));
  LcOptionLabel = Label(this, "LcOptionLabel", Sizing::kFitText, 350, 408, 53, 11);
  SetFontPixelSize(LcOptionLabel, 11);
  LcOneTouchCollLabel = Label(this, "LcOneTouchCollLabel", Sizing::kFitText, 350, 217, 124, 11);
  SetFontPixelSize(LcOneTouchCollLabel, 11);
  AddCollectListBtn = LinkButton(this, "AddCollectListBtn", 473, 212, 98, 19);
  CollectBtn = SpeedButton(this, "CollectBtn", 405, 256, 231, 22);
  DeleteCollectListBtn = LinkButton(this, "DeleteCollectListBtn", 572, 212, 119, 19);
  LcEnMemo2Label = Place(new ShadowLabel(this, Sizing::kFixed), "LcEnMemo2Label", 20, 497, 523, 33);
  LcEnMemo1Label = Label(this, "LcEnMemo1Label", Sizing::kFixed, 19, 496, 523, 33);
  for (CaptionLabel* label : {LcEnMemo2Label, LcEnMemo1Label}) {
    SetFontPixelSize(label, 13, "MS UI Gothic");
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->SetCaption(QText(texts::kDropHint.english));
    label->hide();
  }

  // Windowed controls.
  FileListBox = Place(new ClickListBox(this, kItemHeight), "ListBox1", 347, 14, 329, 170);
  ExitBtn = Place(new QPushButton(this), "ExitBtn", 636, 491, 62, 25);
  OutputFolderEdit = Place(new QLineEdit("Edit1", this), "Edit1", 408, 370, 254, 20);
  OutputFolderEdit->setAcceptDrops(false);  // dropped files are the window's
  SaveAfterClearCB = CheckBox(this, "SaveAfterClearCB", 521, 445, 172, 17);
  OptionGroup = Place(new QGroupBox(this), "GroupBox1", 409, 395, 253, 47);
  FrameColorBevel = Place(new QFrame(OptionGroup), "Bevel1", 165, 8, 18, 18);
  FrameColorBevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  KeepFromScreenReaders(FrameColorBevel);
  SetScreenReaderRole(OptionGroup, QAccessible::Grouping);
  FrameColorShape = Place(new ShapeBox(OptionGroup), "FrameColorShape", 167, 10, 15, 15);
  FrameColorShape->SetBrushColour(Qt::black);
  FrameColorShape->SetPenClear(true);
  FrameColorShape->setFocusPolicy(Qt::StrongFocus);
  SetScreenReaderRole(FrameColorShape, QAccessible::Button);
  SaveOnFrameCB = CheckBox(OptionGroup, "SaveOnFrameCB", 4, 10, 97, 17);
  FrameWithinCB = CheckBox(OptionGroup, "FrameWithinCB", 103, 9, 56, 17);
  SaveOnScrOnlyCB = CheckBox(OptionGroup, "SaveOnScrOnlyCB", 4, 26, 139, 17);
  for (QCheckBox* box : {SaveOnFrameCB, FrameWithinCB, SaveOnScrOnlyCB}) SetFontPixelSize(box, 11);
  CollectFolderCombo = Place(new QComboBox(this), "ComboBox1", 405, 232, 287, 20);
  SetItemHeight(CollectFolderCombo->view(), kItemHeight);
  SaveAfterDeleteCB = CheckBox(this, "SaveAfterDeleteCB", 521, 462, 171, 17);
  AddFilesAction = new QAction(this);
  AddFilesAction->setObjectName("AddFilesAction");
  AddFilesAction->setShortcut(QKeySequence::Open);
  AddFilesAction->setShortcutVisibleInContextMenu(true);
  addAction(AddFilesAction);
  FileListBox->addAction(AddFilesAction);
  FileListBox->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Shortcuts press their buttons (a disabled one stays unpressed); Delete
  // clears the chosen entry only where it deletes nothing else, in the list.
  button_shortcuts_ = {
      {SaveOneBtn, QKeySequence(QKeySequence::Save), this},
      {SaveAllBtn, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this},
      {OneClearBtn, QKeySequence(QKeySequence::Delete), FileListBox},
  };
  for (const ButtonShortcut& shortcut : button_shortcuts_) {
    auto* keys = new QShortcut(shortcut.key, shortcut.where, nullptr, nullptr,
                               shortcut.where == this ? Qt::WindowShortcut : Qt::WidgetShortcut);
    connect(keys, &QShortcut::activated, shortcut.button, &QAbstractButton::animateClick);
  }
  PressOnEnter(ExitBtn);

  SavePictureDialog.default_extension = "bmp";
  SavePictureDialog.filter = texts::kSaveDialogFilter;

  PreviewImage->SetPicture(&state_.preview.picture);

  ApplyThemeColours();
  SetLanguageCaptions(true);
  SetTabOrder();
  RouteEvents();
  UpdateActions();
}

void MainForm::UpdateActions() {
  const bool listed = !state_.file_paths.empty();
  const bool folder_shown = state_.collection_index >= 0;
  SaveOneBtn->setEnabled(state_.preview_saveable);
  OneClearBtn->setEnabled(state_.entry_chosen);
  SaveAllBtn->setEnabled(listed);
  ListClearBtn->setEnabled(listed);
  CollectBtn->setEnabled(folder_shown);
  DeleteCollectListBtn->setEnabled(folder_shown);
}

void MainForm::SetTabOrder() {
  // As the form reads: the list and its buttons, the collection folders,
  // the save folder, the options, the save buttons and their boxes, then
  // Exit and About.
  QWidget* const order[] = {FileListBox,       ListClearBtn,         OneClearBtn,
                            AddCollectListBtn, DeleteCollectListBtn, CollectFolderCombo,
                            CollectBtn,        OutputFolderEdit,     OutputFolderBtn,
                            SaveOnFrameCB,     FrameWithinCB,        FrameColorShape,
                            SaveOnScrOnlyCB,   SaveOneBtn,           SaveAllBtn,
                            SaveAfterClearCB,  SaveAfterDeleteCB,    ExitBtn,
                            AboutBtn};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

void MainForm::RouteEvents() {
  const auto route = [this](auto* sender, auto signal, void (MainForm::*handler)()) {
    connect(sender, signal, this,
            [this, handler] { RunHandler(ui_, [&] { (this->*handler)(); }); });
  };
  route(SaveOneBtn, &QToolButton::clicked, &MainForm::SaveOneBtnClick);
  route(SaveAllBtn, &QToolButton::clicked, &MainForm::SaveAllBtnClick);
  route(ListClearBtn, &QToolButton::clicked, &MainForm::ListClearBtnClick);
  route(OutputFolderBtn, &QToolButton::clicked, &MainForm::OutputFolderBtnClick);
  route(OneClearBtn, &QToolButton::clicked, &MainForm::OneClearBtnClick);
  route(AboutBtn, &QToolButton::clicked, &MainForm::AboutBtnClick);
  route(AddCollectListBtn, &QToolButton::clicked, &MainForm::AddCollectListBtnClick);
  route(CollectBtn, &QToolButton::clicked, &MainForm::CollectBtnClick);
  route(DeleteCollectListBtn, &QToolButton::clicked, &MainForm::DeleteCollectListBtnClick);
  route(FileListBox, &ClickListBox::Click, &MainForm::FileListBoxClick);
  route(AddFilesAction, &QAction::triggered, &MainForm::AddFilesClick);
  route(ExitBtn, &QPushButton::clicked, &MainForm::ExitBtnClick);
  route(FrameColorShape, &ShapeBox::MouseUp, &MainForm::FrameColorShapeMouseUp);

  // The option boxes, the save folder's box and the folder drop-down are
  // the user's way into the state; each change is taken at once.
  for (QCheckBox* box :
       {SaveOnFrameCB, FrameWithinCB, SaveOnScrOnlyCB, SaveAfterClearCB, SaveAfterDeleteCB}) {
    connect(box, &QCheckBox::toggled, this, [this] { TakeOptions(); });
  }
  connect(FrameColorShape, &ShapeBox::BrushColourChanged, this, [this] {
    TakeOptions();
    NameFrameColour();
  });
  connect(OutputFolderEdit, &QLineEdit::textChanged, this, [this] { TakeOutputFolder(); });
  connect(CollectFolderCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
    state_.collection_index = index;
    UpdateActions();
  });
}

void MainForm::FormCreate() {
  setAcceptDrops(true);
  LoadSettings();
  japanese_ui_ = system_japanese_;
  if (ctrl_held_at_start_) japanese_ui_ = !japanese_ui_;
  ClearFileList();
  ApplyUiLanguage();
}

void MainForm::FormDestroy() {
  SaveSettings();
  state_.file_paths.clear();
}

void MainForm::closeEvent(QCloseEvent* event) {
  if (saving_) {
    close_requested_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void MainForm::changeEvent(QEvent* event) {
  // A theme of other colours may make the links' blue or the hint's purple
  // unreadable, or readable again.
  if (event->type() == QEvent::PaletteChange) ApplyThemeColours();
  QWidget::changeEvent(event);
}

void MainForm::ApplyThemeColours() {
  for (QToolButton* link : {AddCollectListBtn, DeleteCollectListBtn})
    SetLinkColour(link, palette());
  // The design's purple hint with its white edge, unless the window's
  // colour makes it unreadable: then a readable one, its edge the other way.
  const QColor window = palette().color(QPalette::Active, QPalette::Window);
  const QColor hint = ReadableColour(kPurple, window);
  const QColor edge =
      hint.lightness() <= window.lightness() ? QColor(Qt::white) : QColor(Qt::black);
  for (CaptionLabel* label : {LcJpMemo1Label, LcEnMemo1Label})
    SetTextColour(label, QPalette::WindowText, hint);
  for (CaptionLabel* label : {LcJpMemo2Label, LcEnMemo2Label})
    SetTextColour(label, QPalette::WindowText, edge);
}

void MainForm::ExitBtnClick() {
  close();
}

void MainForm::AboutBtnClick() {
  AboutBox About(this);
  About.ApplyUiLanguage(japanese_ui_);
  About.exec();
}

}  // namespace velkaron
