#pragma once

#include <QDialog>

class QFrame;

namespace velkaron {

class CaptionLabel;

// The borderless credits window: a picture with the credit line and the
// rights notice over its lower part. A click on the picture or on either
// text closes it; its 2-pixel edge takes no clicks.
class TAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TAbout(QWidget* owner);

  // The credit line in Japanese or in English.
  void ApplyUiLanguage(bool japanese);

  QFrame* Bevel1 = nullptr;
  CaptionLabel* Image1 = nullptr;
  CaptionLabel* NameLabel = nullptr;
  CaptionLabel* Label2 = nullptr;

  void Image1Click();
  void NameLabelClick();
  void Label2Click();
};

}  // namespace velkaron
