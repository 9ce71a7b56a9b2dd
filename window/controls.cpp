#include "window/controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>

namespace velkaron {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::SetPicture(const Bitmap* picture) {
  picture_ = picture;
  update();
}

const Bitmap& PictureBox::Picture() const {
  static const Bitmap kNone;
  return picture_ ? *picture_ : kNone;
}

void PictureBox::paintEvent(QPaintEvent*) {
  const Bitmap& picture = Picture();
  if (picture.Empty()) return;
  // The rows are kept bottom-up: read them as an upside-down image.
  const QImage upside_down(picture.BottomUpRows().data(), picture.Width(), picture.Height(),
                           static_cast<qsizetype>(picture.Stride()), QImage::Format_BGR888);
  const QImage image = upside_down.mirrored(false, true);
  const PixelSize shown = FitIntoBox({picture.Width(), picture.Height()}, {width(), height()});
  QPainter painter(this);
  // A picture shown at its own size keeps its pixels sharp at any display
  // scale; only a shrunk one is smoothed.
  const bool shrunk = shown.width < picture.Width() || shown.height < picture.Height();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, shrunk);
  painter.drawImage(QRect(0, 0, shown.width, shown.height), image);
}

ShapeBox::ShapeBox(QWidget* parent) : QWidget(parent) {}

void ShapeBox::SetBrushColour(const QColor& colour) {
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
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
  }
  if (hasFocus()) {
    // A ring of the highlight colour with a light line inside it, seen
    // whatever the brush's colour.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1));
    painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
  }
}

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

void ShapeBox::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  emit MouseUp();
}

CaptionLabel::CaptionLabel(QWidget* parent, Sizing sizing) : QLabel(parent), sizing_(sizing) {
  setTextFormat(Qt::PlainText);
}

void CaptionLabel::SetCaption(const QString& text) {
  setText(text);
  if (sizing_ == Sizing::kFitText) {
    adjustSize();
  } else if (sizing_ == Sizing::kFitTextAnchoredRight) {
    const int right = x() + width();
    adjustSize();
    move(right - width(), y());
  }
}

void CaptionLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit Click();
  }
}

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
  delete takeItem(index);
}

void ClickListBox::ClearItems() {
  ProgramChange change(*this);
  clear();
}

void ClickListBox::mousePressEvent(QMouseEvent* event) {
  // A press on the entry already selected changes no selection but is a
  // choice all the same.
  const int before = ItemIndex();
  const bool on_entry = indexAt(event->position().toPoint()).isValid();
  QListWidget::mousePressEvent(event);
  if (on_entry && before >= 0 && ItemIndex() == before) emit Click();
}

QItemSelectionModel::SelectionFlags ClickListBox::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  if (event && event->type() == QEvent::MouseButtonRelease) return QItemSelectionModel::NoUpdate;
  return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void SetItemHeight(QAbstractItemView* view, int height) {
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
  return QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2;
}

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
  combo.addItem(QString::fromStdString(folder),
                QByteArray(folder.data(), static_cast<qsizetype>(folder.size())));
}

std::string FolderItemAt(const QComboBox& combo, int index) {
  const QVariant bytes = combo.itemData(index);
  if (bytes.typeId() == QMetaType::QByteArray) return bytes.toByteArray().toStdString();
  return combo.itemText(index).toStdString();
}

std::vector<std::string> ItemTexts(const QComboBox& combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo.count(); ++i) items.push_back(FolderItemAt(combo, i));
  return items;
}

namespace {

// What a screen reader is told of a shadow label: nothing, and that it is
// not to be seen.
class ShadowAccessible : public QAccessibleWidget {
 public:
  explicit ShadowAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
  QString text(QAccessible::Text) const override { return {}; }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
};

QAccessibleInterface* ShadowAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(ShadowLabel::staticMetaObject.className()) &&
      object->isWidgetType()) {
    return new ShadowAccessible(static_cast<QWidget*>(object));
  }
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
    button->animateClick();
    return true;
  }
};

// Relative luminance of an sRGB colour.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

void HideShadowLabelsFromScreenReaders() {
  static const bool installed = (QAccessible::installFactory(ShadowAccessibleFactory), true);
  (void)installed;
}

void PressOnEnter(QAbstractButton* button) {
  button->installEventFilter(new EnterPresses(button));
}

QColor ReadableLinkColour(const QPalette& palette) {
  const QColor blue(0, 0, 255);
  if (Contrast(blue, palette.color(QPalette::Active, QPalette::Window)) >= 4.5) return blue;
  return palette.color(QPalette::Active, QPalette::Link);
}

}  // namespace velkaron
