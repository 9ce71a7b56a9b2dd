/*
 * Builds the fixed 324 by 244 credits dialog: a raised bevel over the whole window, the picture
 * two pixels inside it, and two right-aligned text labels over the picture's lower part. Each
 * label's Click signal is tied to a slot that accepts and closes the dialog.
 */
#include "window/about.h"

#include <QFrame>
#include <QPixmap>

#include "window/controls.h"
#include "window/texts.h"

namespace velkaron {

AboutBox::AboutBox(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("About");
  setWindowTitle(QText(texts::kAboutTitle));
  setFixedSize(324, 244);
  QFont font("ＭＳ Ｐゴシック");
  font.setPixelSize(12);
  setFont(font);
  // Centres the dialog on its owner: the owner's centre minus the dialog's own centre gives the
  // new top-left corner; with no owner it is not moved.
  if (owner) move(owner->geometry().center() - rect().center());

  EdgeBevel = new QFrame(this);
  EdgeBevel->setObjectName("Bevel1");
  EdgeBevel->setGeometry(0, 0, 324, 244);
  EdgeBevel->setFrameStyle(QFrame::Panel | QFrame::Raised);

  PictureLabel = new CaptionLabel(this, CaptionLabel::Sizing::kFixed);
  PictureLabel->setObjectName("Image1");
  PictureLabel->setGeometry(2, 2, 320, 240);
  PictureLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PictureLabel->setPixmap(QPixmap(":/velkaron/about.png"));

  QFont text_font = font;
  text_font.setPixelSize(16);
  // Both texts keep their right edge at x = 315 (122 + 193 and 29 + 286) whenever a new caption
  // resizes them.
  NameLabel = new CaptionLabel(this, CaptionLabel::Sizing::kFitTextAnchoredRight);
  NameLabel->setObjectName("NameLabel");
  NameLabel->setGeometry(122, 203, 193, 16);
  RightsLabel = new CaptionLabel(this, CaptionLabel::Sizing::kFitTextAnchoredRight);
  RightsLabel->setObjectName("Label2");
  RightsLabel->setGeometry(29, 220, 286, 16);
  for (CaptionLabel* label : {NameLabel, RightsLabel}) {
    label->setFont(text_font);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  }
  NameLabel->SetCaption(QText(texts::kCredit.japanese));
  RightsLabel->SetCaption(QText(texts::kRightsNotice));

  connect(PictureLabel, &CaptionLabel::Click, this, &AboutBox::PictureLabelClick);
  connect(NameLabel, &CaptionLabel::Click, this, &AboutBox::NameLabelClick);
  connect(RightsLabel, &CaptionLabel::Click, this, &AboutBox::RightsLabelClick);
}

void AboutBox::ApplyUiLanguage(bool japanese) {
  // Only the credit line follows the language; the rights notice keeps the text set in the
  // constructor.
  NameLabel->SetCaption(QText(texts::kCredit.In(japanese)));
}

void AboutBox::PictureLabelClick() {
  accept();
}

void AboutBox::NameLabelClick() {
  accept();
}

void AboutBox::RightsLabelClick() {
  accept();
}

}  // namespace velkaron
