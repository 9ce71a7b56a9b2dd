// Captions are whole within their controls' given sizes in both languages.
#include <QLabel>

#include "form_fixture.h"

namespace velkaron {
namespace {

TEST_F(MainFormTest, LinkCaptionsAndTheDropHintFitTheirPlaces) {
  for (bool japanese : {true, false}) {
    Start(japanese);
    for (QToolButton* button : {form->AddCollectListBtn, form->DeleteCollectListBtn}) {
      EXPECT_LE(CaptionRoom(button), button->width())
          << japanese << " " << button->text().toStdString();
      EXPECT_GE(button->font().pixelSize(), 10);  // still readable
    }
    EXPECT_EQ(form->DeleteCollectListBtn->geometry(), QRect(572, 212, 119, 19));
    const QLabel* hint = form->LcEnMemo1Label;
    EXPECT_LE(hint->y() + hint->heightForWidth(hint->width()), form->height());
    EXPECT_EQ(form->LcEnMemo2Label->font(), hint->font());  // its white edge matches
    EXPECT_EQ(form->LcEnMemo1Label->geometry(), QRect(19, 496, 523, 33));
    form.reset();
  }
}

}  // namespace
}  // namespace velkaron
