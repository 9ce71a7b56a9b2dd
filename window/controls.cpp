#include "window/controls.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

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
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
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

void ClickListBox::AddItem(const QString& text) {
  ProgramChange change(*this);
  addItem(text);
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

}  // namespace velkaron
