#include "window/about.h"

#include <QFrame>
#include <QPixmap>

#include "window/controls.h"
#include "window/form.h"

namespace velkaron {
namespace {

constexpr const char* kJapaneseCredit = "Velkaron ― Palm 画面キャプチャー変換";
constexpr const char* kEnglishCredit = "Velkaron — Palm capture converter";
constexpr const char* kRightsNotice = "© The Velkaron developers";

}  // namespace

TAbout::TAbout(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("About");
  setWindowTitle("About");
  setFixedSize(324, 244);
  QFont font("ＭＳ Ｐゴシック");
  font.setPixelSize(12);
  setFont(font);
  if (owner) move(owner->geometry().center() - rect().center());

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setGeometry(0, 0, 324, 244);
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

  Image1 = new CaptionLabel(this, CaptionLabel::Sizing::kFixed);
  Image1->setObjectName("Image1");
  Image1->setGeometry(2, 2, 320, 240);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setPixmap(QPixmap(":/velkaron/about.png"));

  QFont text_font = font;
  text_font.setPixelSize(16);
  NameLabel = new CaptionLabel(this, CaptionLabel::Sizing::kFitTextAnchoredRight);
  NameLabel->setObjectName("NameLabel");
  NameLabel->setGeometry(122, 203, 193, 16);
  Label2 = new CaptionLabel(this, CaptionLabel::Sizing::kFitTextAnchoredRight);
  Label2->setObjectName("Label2");
  Label2->setGeometry(29, 220, 286, 16);
  for (CaptionLabel* label : {NameLabel, Label2}) {
    label->setFont(text_font);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  }
  NameLabel->SetCaption(kJapaneseCredit);
  Label2->SetCaption(kRightsNotice);

  connect(Image1, &CaptionLabel::Click, this, &TAbout::Image1Click);
  connect(NameLabel, &CaptionLabel::Click, this, &TAbout::NameLabelClick);
  connect(Label2, &CaptionLabel::Click, this, &TAbout::Label2Click);
}

void TAbout::ApplyUiLanguage(bool japanese) {
  NameLabel->SetCaption(japanese ? kJapaneseCredit : kEnglishCredit);
}

void TAbout::Image1Click() {
  accept();
}

void TAbout::NameLabelClick() {
  accept();
}

void TAbout::Label2Click() {
  accept();
}

void TForm1::SpeedButton1Click() {
  TAbout About(this);
  About.ApplyUiLanguage(JapaneseUi);
  About.exec();
}

}  // namespace velkaron
