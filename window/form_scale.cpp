#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "window/controls.h"
#include "window/form.h"

namespace velkaron {
namespace {

// What a window manager's frame takes, in logical pixels, before the real
// one is known: a title bar and thin edges.
constexpr QMargins kLikelyFrame(2, 32, 2, 2);

// How long after the first show the real frame may still change the fit.
constexpr int kFrameSettleMs = 1500;

int Scaled(int design_pixels, double scale) {
  return static_cast<int>(std::lround(design_pixels * scale));
}

// A design rectangle at scale: edges rounded, so that neighbours stay
// neighbours.
QRect ScaledRect(const QRect& design, double scale) {
  const int left = Scaled(design.left(), scale);
  const int top = Scaled(design.top(), scale);
  return QRect(left, top, Scaled(design.left() + design.width(), scale) - left,
               Scaled(design.top() + design.height(), scale) - top);
}

}  // namespace

double FormScaleToFit(const QSize& available, const QMargins& frame, double device_ratio) {
  const double room_width = available.width() - frame.left() - frame.right();
  const double room_height = available.height() - frame.top() - frame.bottom();
  const double fit = std::min(room_width / 700.0, room_height / 524.0);
  if (fit >= 1.0) return 1.0;
  const double ratio = device_ratio > 0 ? device_ratio : 1.0;
  // Whole eighths of a device pixel per design pixel, never below one
  // eighth.
  const double eighths = std::max(1.0, std::floor(fit * ratio * 8.0 + 1e-9));
  return eighths / 8.0 / ratio;
}

void MainForm::ScaleForm(double scale) {
  form_scale_ = scale;
  QList<QWidget*> controls = findChildren<QWidget*>();
  controls.prepend(this);
  for (QWidget* control : controls) {
    const QVariant pixels = control->property(kDesignFontPixels);
    if (pixels.isValid()) {
      QFont font = control->font();
      font.setPixelSize(std::max(1, Scaled(pixels.toInt(), scale)));
      control->setFont(font);
    }
    const QVariant design = control->property(kDesignGeometry);
    if (design.isValid()) control->setGeometry(ScaledRect(design.toRect(), scale));
  }
  setFixedSize(Scaled(kDesignSize.width(), scale), Scaled(kDesignSize.height(), scale));
  SetItemHeight(FileListBox, Scaled(kItemHeight, scale));
  SetItemHeight(CollectFolderCombo->view(), Scaled(kItemHeight, scale));
  PreviewImage->SetScale(scale);
  // Labels that take their text's size take it again in the new font.
  for (CaptionLabel* label : findChildren<CaptionLabel*>()) label->SetCaption(label->text());
  FitCaptions();
  // Marks and margins keep the style's size, so a smaller form leaves
  // captions less room: a caption that no longer fits shrinks until it does.
  if (scale < 1.0) {
    for (QCheckBox* box : findChildren<QCheckBox*>()) {
      QFont font = box->font();
      while (font.pixelSize() > 8 && CheckBoxRoom(box) > box->width()) {
        font.setPixelSize(font.pixelSize() - 1);
        box->setFont(font);
      }
    }
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
      if (!qobject_cast<QCheckBox*>(button) && CaptionRoom(button) > button->width())
        FitCaptionToWidth(button, button->font().pixelSize());
    }
  }
}

QMargins MainForm::FrameMargins() const {
  const QRect frame = frameGeometry();
  const QRect inner = geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                  frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

void MainForm::PlaceOnScreen() {
  QScreen* shown_on = screen();
  if (!shown_on) return;
  const QRect available = shown_on->availableGeometry();
  // Before the window manager has framed the window, its frame is guessed.
  const QMargins known = FrameMargins();
  const bool framed = !known.isNull() && testAttribute(Qt::WA_WState_Created) && isVisible();
  const QMargins frame = framed ? known : kLikelyFrame;
  const double fit = FormScaleToFit(available.size(), frame, shown_on->devicePixelRatio());
  // Once shown, the form only shrinks: growing back after a guess that was
  // too large would make it jump.
  if (fit != form_scale_ && (!isVisible() || fit < form_scale_)) ScaleForm(fit);
  const QSize whole = size().grownBy(frame);
  QPoint corner;
  if (!isVisible()) {
    corner = available.topLeft() + QPoint((available.width() - whole.width()) / 2,
                                          (available.height() - whole.height()) / 2);
  } else {
    // A frame that reaches out of the available area is moved back in.
    corner = frameGeometry().topLeft();
    corner.setX(std::clamp(corner.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - whole.width())));
    corner.setY(std::clamp(corner.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - whole.height())));
    if (corner == frameGeometry().topLeft()) return;
  }
  move(corner);
}

void MainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (fitting_frame_ || event->spontaneous()) return;
  fitting_frame_ = true;
  QTimer::singleShot(0, this, [this] { PlaceOnScreen(); });
  QTimer::singleShot(kFrameSettleMs, this, [this] {
    PlaceOnScreen();
    fitting_frame_ = false;
  });
}

void MainForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The window manager frames the window and places it; the real frame may
  // be taller than the guess.
  if (fitting_frame_) QTimer::singleShot(0, this, [this] { PlaceOnScreen(); });
}

}  // namespace velkaron
