#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QWidget>
#include <string>
#include <vector>

#include "core/types/bitmap.h"

namespace velkaron {

// A control's place and font size in the window's design, kept as
// properties so that the form can be laid out again at another scale.
inline constexpr char kDesignGeometry[] = "velkaronDesignGeometry";
inline constexpr char kDesignFontPixels[] = "velkaronDesignFontPixels";

// Shows a 24-bit picture from the top-left corner of the widget, scaled
// down by FitIntoBox when it is larger than the widget's design size. At a
// form scale other than 1 each picture pixel takes that many logical
// pixels, drawn without smoothing.
class PictureBox : public QWidget {
 public:
  explicit PictureBox(QWidget* parent);

  // The picture shown, owned elsewhere; call update() or repaint() after
  // changing it.
  void SetPicture(const Bitmap* picture);
  const Bitmap& Picture() const;
  void SetScale(double scale);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Bitmap* picture_ = nullptr;
  double scale_ = 1.0;
};

// A rectangle drawn with a one-pixel pen and filled with a brush; either may
// be clear. Reports the release of a mouse button pressed on it (or, when
// it takes focus, Space or Enter pressed on it) and every change of its
// brush colour.
class ShapeBox : public QWidget {
  Q_OBJECT

 public:
  explicit ShapeBox(QWidget* parent);

  QColor BrushColour() const { return brush_colour_; }
  void SetBrushColour(const QColor& colour);
  void SetBrushClear(bool clear);
  void SetPenClear(bool clear);

 signals:
  void MouseUp();
  void BrushColourChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QColor brush_colour_ = Qt::white;
  bool brush_clear_ = false;
  bool pen_clear_ = false;
};

// A label that can size itself to its text, growing from its left edge or,
// when anchored right, towards the left. Reports clicks.
class CaptionLabel : public QLabel {
  Q_OBJECT

 public:
  enum class Sizing { kFixed, kFitText, kFitTextAnchoredRight };

  CaptionLabel(QWidget* parent, Sizing sizing);

  void SetCaption(const QString& text);

 signals:
  void Click();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Sizing sizing_;
};

// A copy of a label drawn behind it as its edge: seen, but not read out a
// second time by a screen reader.
class ShadowLabel : public CaptionLabel {
  Q_OBJECT

 public:
  using CaptionLabel::CaptionLabel;
};

// What screen readers are told of the window's own kinds of control, once
// per program: every ShadowLabel and every control kept from them (below)
// is left out of the tree; a control given a role (below) takes it; the
// frame-colour swatch is a button that can be pressed.
void InstallScreenReaderInterfaces();

// Keeps a control drawn for the eye alone (an edge, a copy) out of what
// screen readers read.
void KeepFromScreenReaders(QWidget* control);

// The role (a QAccessible::Role) screen readers are told a control has.
void SetScreenReaderRole(QWidget* control, int role);

// Enter and Return press the button while it has focus, as Space does.
void PressOnEnter(QAbstractButton* button);

// Small text is readable at this contrast ratio to its background.
inline constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// wanted, or where it is not readable on background, the nearest colour
// towards white or black (whichever stands out more) that is.
QColor ReadableColour(const QColor& wanted, const QColor& background);

// The design's link blue, unless it is unreadable on the palette's window
// colour: then the palette's link colour, made readable.
QColor ReadableLinkColour(const QPalette& palette);

// A single-selection list whose Click reports selections made by the user
// with the mouse or the keyboard, also a click on the entry already
// selected. The program's own changes go through the methods below and
// raise no Click. The user cannot take the selection away once made.
class ClickListBox : public QListWidget {
  Q_OBJECT

 public:
  ClickListBox(QWidget* parent, int item_height);

  // The selected row, or -1.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // An entry shown as text, with its full path as tooltip and description.
  void AddItem(const QString& text, const QString& full_path);
  void DeleteItem(int index);
  void ClearItems();

 signals:
  void Click();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;

 private:
  class ProgramChange;
  int program_changes_ = 0;
};

// The width a button's caption takes: its text and a pixel on either side.
int CaptionRoom(const QAbstractButton* button);

// The width a check box's mark and caption take.
int CheckBoxRoom(const QCheckBox* box);

// Makes a button's caption fit the button's given width: its font shrinks a
// pixel at a time from largest_pixels (to 8 at the least) until the caption
// fits. The button keeps its place and size.
void FitCaptionToWidth(QAbstractButton* button, int largest_pixels);

// Makes a word-wrapped label's text fit the given height in the same way.
void FitWrappedTextToHeight(QLabel* label, int height, int largest_pixels);

// Gives every entry of a list or a drop-down the same height in pixels.
void SetItemHeight(QAbstractItemView* view, int height);

// A folder entry of a drop-down: shown readably, kept byte for byte, since a
// folder's name need not be UTF-8.
void AddFolderItem(QComboBox& combo, const std::string& folder);
std::string FolderItemAt(const QComboBox& combo, int index);

// The folders (or texts) of a drop-down's entries, in order.
std::vector<std::string> ItemTexts(const QComboBox& combo);

}  // namespace velkaron
