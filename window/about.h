#pragma once

#include <QDialog>

class QFrame;

namespace velkaron {

class CaptionLabel;

// The borderless credits window: a picture with the credit line and the
// rights notice over its lower part. A click on the picture or on either
// text closes it; its 2-pixel edge takes no clicks.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* owner);

  // The credit line in Japanese or in English.
  void ApplyUiLanguage(bool japanese);

  QFrame* EdgeBevel = nullptr;
  CaptionLabel* PictureLabel = nullptr;
  CaptionLabel* NameLabel = nullptr;
  CaptionLabel* RightsLabel = nullptr;

  void PictureLabelClick();
  void NameLabelClick();
  void RightsLabelClick();
};

}  // namespace velkaron
