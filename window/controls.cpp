/*
 * Provides the form's custom widgets and their helpers. PictureBox paints a borrowed Bitmap fitted
 * into its box. ShapeBox is a colour swatch that signals MouseUp on a click or key. CaptionLabel
 * signals Click and can resize to its text. ClickListBox signals Click only for the user's
 * choices. Free functions size fonts to fit, keep folder names as raw bytes in combo boxes, decide
 * what screen readers are shown, and pick colours with enough contrast.
 */
#include "window/controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cmath>

namespace velkaron {

namespace {

// Gives every row the same height, keeping the width the default delegate would choose.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

  void SetHeight(int height) {
    height_ = height;
    // An invalid index tells attached views that the hints of all rows may have changed.
    emit sizeHintChanged(QModelIndex());
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::SetPicture(const Bitmap* picture) {
  // Only the pointer is kept, so the Bitmap must stay alive while this box may paint it.
  picture_ = picture;
  update();
}

void PictureBox::SetScale(double scale) {
  scale_ = scale;
  update();
}

const Bitmap& PictureBox::Picture() const {
  // Without a picture, a shared empty bitmap is returned, which paintEvent skips.
  static const Bitmap kNone;
  return picture_ ? *picture_ : kNone;
}

void PictureBox::paintEvent(QPaintEvent*) {
  const Bitmap& picture = Picture();
  if (picture.Empty()) return;
  // The rows are kept bottom-up: read them as an upside-down image.
  const QImage upside_down(picture.BottomUpRows().data(), picture.Width(), picture.Height(),
                           static_cast<qsizetype>(picture.Stride()), QImage::Format_BGR888);
  // The QImage above only wraps the bitmap's rows; mirrored makes its own copy, turned right side
  // up.
  const QImage image = upside_down.mirrored(false, true);
  const QVariant design = property(kDesignGeometry);
  // The fit is worked out in the design size when the window stored one, and scale_ then turns it
  // into widget pixels.
  const QSize box = design.isValid() ? design.toRect().size() : size();
  const PixelSize shown =
      FitIntoBox({picture.Width(), picture.Height()}, {box.width(), box.height()});
  QPainter painter(this);
  // A picture shown at its own size keeps its pixels sharp at any display
  // and form scale; only a shrunk one is smoothed.
  const bool shrunk = shown.width < picture.Width() || shown.height < picture.Height();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, shrunk);
  painter.drawImage(QRectF(0, 0, shown.width * scale_, shown.height * scale_), image);
}

ShapeBox::ShapeBox(QWidget* parent) : QWidget(parent) {}

void ShapeBox::SetBrushColour(const QColor& colour) {
  // It always repaints, but signals only on a real change of colour.
  const bool changed = colour != brush_colour_;
  brush_colour_ = colour;
  update();
  if (changed) emit BrushColourChanged();
}

void ShapeBox::SetBrushClear(bool clear) {
  brush_clear_ = clear;
  update();
}

void ShapeBox::SetPenClear(bool clear) {
  pen_clear_ = clear;
  update();
}

void ShapeBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!brush_clear_) painter.fillRect(rect(), brush_colour_);
  if (!pen_clear_) {
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // The outline is drawn one pixel in from the right and bottom, so it stays inside the widget.
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
  }
  if (hasFocus()) {
    // A ring of the highlight colour with a light line inside it, seen
    // whatever the brush's colour.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    // Half-pixel insets place each one-pixel line exactly on a row of pixels: the outer ring on
    // the edge, the inner one just inside it.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1));
    painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
  }
}

// Space, Return and Enter act as a click; other keys go to the default handling.
void ShapeBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      emit MouseUp();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// Any button's release signals MouseUp, wherever the pointer is when it is let go.
void ShapeBox::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  emit MouseUp();
}

CaptionLabel::CaptionLabel(QWidget* parent, Sizing sizing) : QLabel(parent), sizing_(sizing) {
  // Captions are never read as rich text, so a name with markup characters shows as typed.
  setTextFormat(Qt::PlainText);
}

void CaptionLabel::SetCaption(const QString& text) {
  setText(text);
  if (sizing_ == Sizing::kFitText) {
    adjustSize();
  } else if (sizing_ == Sizing::kFitTextAnchoredRight) {
    // Keeps the right edge: a label at x 100 and 50 wide whose text needs 80 moves to x 70.
    const int right = x() + width();
    adjustSize();
    move(right - width(), y());
  }
}

void CaptionLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Only a left-button release still over the label counts, so dragging off cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit Click();
  }
}

// While any ProgramChange lives, selection changes come from the program and raise no Click; the
// counter lets these guards nest.
class ClickListBox::ProgramChange {
 public:
  explicit ProgramChange(ClickListBox& list) : list_(list) { ++list_.program_changes_; }
  ~ProgramChange() { --list_.program_changes_; }
  ProgramChange(const ProgramChange&) = delete;
  ProgramChange& operator=(const ProgramChange&) = delete;

 private:
  ClickListBox& list_;
};

ClickListBox::ClickListBox(QWidget* parent, int item_height) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  // A long name keeps its start and its extension in sight.
  setTextElideMode(Qt::ElideMiddle);
  SetItemHeight(this, item_height);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    // itemSelectionChanged also fires for changes made in code, which the counter filters out.
    if (program_changes_ == 0) emit Click();
  });
}

int ClickListBox::ItemIndex() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.first().row();
}

void ClickListBox::SetItemIndex(int index) {
  ProgramChange change(*this);
  if (index < 0) {
    selectionModel()->clear();
  } else {
    selectionModel()->setCurrentIndex(model()->index(index, 0),
                                      QItemSelectionModel::ClearAndSelect);
  }
}

void ClickListBox::AddItem(const QString& text, const QString& full_path) {
  ProgramChange change(*this);
  auto* item = new QListWidgetItem(text);
  item->setToolTip(full_path);
  item->setData(Qt::AccessibleDescriptionRole, full_path);
  addItem(item);
}

void ClickListBox::DeleteItem(int index) {
  ProgramChange change(*this);
  // takeItem hands the item back to the caller, so it is deleted here; an index out of range
  // yields null and nothing is deleted.
  delete takeItem(index);
}

void ClickListBox::ClearItems() {
  ProgramChange change(*this);
  clear();
}

// A press that selects a new entry is reported by itemSelectionChanged; this catches only a press
// on the entry already selected. A press off the entries is no choice.
void ClickListBox::mousePressEvent(QMouseEvent* event) {
  // A press on the entry already selected changes no selection but is a
  // choice all the same.
  const int before = ItemIndex();
  const bool on_entry = indexAt(event->position().toPoint()).isValid();
  QListWidget::mousePressEvent(event);
  if (on_entry && before >= 0 && ItemIndex() == before) emit Click();
}

namespace {

// A one-pixel ring of the highlight colour along the inside of area.
void DrawFocusRing(QWidget* on, const QRect& area) {
  QPainter painter(on);
  painter.setPen(QPen(on->palette().color(QPalette::Highlight), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace

// The list's focus shows as a ring of the highlight colour: on its frame
// and along the edge of its entries' area, also while it is empty.
bool ClickListBox::event(QEvent* event) {
  const bool handled = QListWidget::event(event);
  // Paint events for the list itself come through here and get the ring on its frame; the
  // viewport's paint goes to paintEvent below.
  if (event->type() == QEvent::Paint && hasFocus()) DrawFocusRing(this, rect());
  return handled;
}

void ClickListBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (hasFocus()) DrawFocusRing(viewport(), viewport()->rect());
}

QItemSelectionModel::SelectionFlags ClickListBox::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
  // A click off the entries keeps the selection, and a release changes nothing, so only a press or
  // key selects, always one whole row.
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  if (event && event->type() == QEvent::MouseButtonRelease) return QItemSelectionModel::NoUpdate;
  return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void SetItemHeight(QAbstractItemView* view, int height) {
  // A delegate already set by this function is updated in place and the rows laid out again;
  // otherwise a new one, owned by the view, replaces the current delegate.
  if (auto* fixed = dynamic_cast<FixedHeightDelegate*>(view->itemDelegate())) {
    fixed->SetHeight(height);
    view->doItemsLayout();
    return;
  }
  view->setItemDelegate(new FixedHeightDelegate(height, view));
}

namespace {

void SetPixelSize(QWidget* control, int pixels) {
  QFont font = control->font();
  font.setPixelSize(pixels);
  control->setFont(font);
}

}  // namespace

int CaptionRoom(const QAbstractButton* button) {
  // The two extra pixels are a margin beyond the text's width.
  return QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2;
}

int CheckBoxRoom(const QCheckBox* box) {
  const QStyle* style = box->style();
  return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
         style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) +
         QFontMetrics(box->font()).horizontalAdvance(box->text()) + 2;
}

// Shrinks one pixel at a time from the largest size: from 12 it tries 11, 10 and so on, and stops
// at 8 even if the caption is still wider.
void FitCaptionToWidth(QAbstractButton* button, int largest_pixels) {
  int pixels = largest_pixels;
  SetPixelSize(button, pixels);
  while (pixels > 8 && CaptionRoom(button) > button->width()) SetPixelSize(button, --pixels);
}

void FitWrappedTextToHeight(QLabel* label, int height, int largest_pixels) {
  int pixels = largest_pixels;
  SetPixelSize(label, pixels);
  while (pixels > 8 && label->heightForWidth(label->width()) > height) {
    SetPixelSize(label, --pixels);
  }
}

void AddFolderItem(QComboBox& combo, const std::string& folder) {
  // The folder's own bytes go into the item data, so a name that is not UTF-8 survives; the text
  // is only for display.
  combo.addItem(QString::fromStdString(folder),
                QByteArray(folder.data(), static_cast<qsizetype>(folder.size())));
}

std::string FolderItemAt(const QComboBox& combo, int index) {
  const QVariant bytes = combo.itemData(index);
  // Items added without byte data give their text back instead.
  if (bytes.typeId() == QMetaType::QByteArray) return bytes.toByteArray().toStdString();
  return combo.itemText(index).toStdString();
}

std::vector<std::string> ItemTexts(const QComboBox& combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo.count(); ++i) items.push_back(FolderItemAt(combo, i));
  return items;
}

namespace {

constexpr char kKeptFromReaders[] = "velkaronKeptFromScreenReaders";
constexpr char kReaderRole[] = "velkaronScreenReaderRole";

bool ReadByScreenReaders(const QWidget* control) {
  // A ShadowLabel is always kept from screen readers; other controls are kept only when marked by
  // KeepFromScreenReaders.
  return !qobject_cast<const ShadowLabel*>(control) &&
         !control->property(kKeptFromReaders).toBool();
}

// What a screen reader is told of a control kept from it, should it ask:
// nothing, and that it is not to be seen.
class UnreadAccessible : public QAccessibleWidget {
 public:
  explicit UnreadAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
  QString text(QAccessible::Text) const override { return {}; }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
};

// A control of a role given by the window, whose children are the ones
// screen readers read. The frame-colour swatch, a ShapeBox that takes the
// focus, is pressed like a button.
class ReadAccessible : public QAccessibleWidget {
 public:
  ReadAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  // Children are counted after filtering, so indexes in child and indexOfChild refer to the same
  // filtered list.
  int childCount() const override { return static_cast<int>(ReadChildren().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = ReadChildren();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child || !child->object() || !child->object()->isWidgetType()) return -1;
    return static_cast<int>(ReadChildren().indexOf(static_cast<QWidget*>(child->object())));
  }

  QStringList actionNames() const override {
    // Only a ShapeBox that takes the focus acts as a button; others keep the default actions.
    if (!Swatch()) return QAccessibleWidget::actionNames();
    return {pressAction(), setFocusAction()};
  }
  void doAction(const QString& action) override {
    ShapeBox* swatch = Swatch();
    if (swatch && action == pressAction()) {
      // The colour dialog waits for the user: the caller has its answer
      // first.
      QMetaObject::invokeMethod(swatch, &ShapeBox::MouseUp, Qt::QueuedConnection);
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  ShapeBox* Swatch() const {
    auto* shape = qobject_cast<ShapeBox*>(widget());
    return shape && shape->focusPolicy() != Qt::NoFocus ? shape : nullptr;
  }
  QList<QWidget*> ReadChildren() const {
    QList<QWidget*> children;
    for (QObject* object : widget()->children()) {
      auto* control = qobject_cast<QWidget*>(object);
      // Windows among the children, such as dialogs, and controls kept from readers are left out.
      if (control && !control->isWindow() && ReadByScreenReaders(control)) children.append(control);
    }
    return children;
  }
};

QAccessibleInterface* WindowAccessibleFactory(const QString&, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* control = static_cast<QWidget*>(object);
  // A null result leaves the control to Qt's other factories and built-in interfaces.
  if (!ReadByScreenReaders(control)) return new UnreadAccessible(control);
  const QVariant role = control->property(kReaderRole);
  if (role.isValid())
    return new ReadAccessible(control, static_cast<QAccessible::Role>(role.toInt()));
  return nullptr;
}

class EnterPresses : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isEnabled()) return false;
    // The button shows itself pressed, then clicks; the key press is consumed. Disabled buttons
    // and other keys pass on.
    button->animateClick();
    return true;
  }
};

// Relative luminance of an sRGB colour.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) {
    // Undoes the sRGB curve on each channel in the 0 to 1 range, then weights the linear channels.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // The ratio runs from 1 for equal colours to 21 for white against black: (1 + 0.05) / (0 +
  // 0.05).
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

void InstallScreenReaderInterfaces() {
  // The static initialiser runs once, so the factory is installed only on the first call.
  static const bool installed = (QAccessible::installFactory(WindowAccessibleFactory), true);
  (void)installed;
}

void KeepFromScreenReaders(QWidget* control) {
  control->setProperty(kKeptFromReaders, true);
}

void SetScreenReaderRole(QWidget* control, int role) {
  control->setProperty(kReaderRole, role);
}

void PressOnEnter(QAbstractButton* button) {
  button->installEventFilter(new EnterPresses(button));
}

double ContrastRatio(const QColor& a, const QColor& b) {
  return Contrast(a, b);
}

QColor ReadableColour(const QColor& wanted, const QColor& background) {
  // A colour that already reaches the readable contrast is returned unchanged.
  if (Contrast(wanted, background) >= kReadableContrast) return wanted;
  // A colour made here goes a little beyond the threshold: small letters'
  // strokes are smoothed and seldom show their whole colour.
  constexpr double kMadeContrast = kReadableContrast + 0.5;
  // Towards white or black, whichever stands out more from the background,
  // a twentieth of the way at a time.
  const QColor end = Contrast(Qt::white, background) >= Contrast(Qt::black, background)
                         ? QColor(Qt::white)
                         : QColor(Qt::black);
  const auto mix = [](int from, int to, double t) {
    return static_cast<int>(std::lround(from + (to - from) * t));
  };
  QColor colour = wanted;
  // Step 20 makes t 1, giving the end colour itself; that is returned even if it still falls short
  // of the target.
  for (int step = 1; step <= 20 && Contrast(colour, background) < kMadeContrast; ++step) {
    const double t = step / 20.0;
    colour = QColor(mix(wanted.red(), end.red(), t), mix(wanted.green(), end.green(), t),
                    mix(wanted.blue(), end.blue(), t));
  }
  return colour;
}

QColor ReadableLinkColour(const QPalette& palette) {
  const QColor blue(0, 0, 255);
  const QColor window = palette.color(QPalette::Active, QPalette::Window);
  // Pure blue is kept when readable on the window colour; otherwise the palette's link colour is
  // adjusted towards readability.
  if (Contrast(blue, window) >= kReadableContrast) return blue;
  return ReadableColour(palette.color(QPalette::Active, QPalette::Link), window);
}

}  // namespace velkaron
