#include "app/form.h"

namespace velkaron {

void TForm1::SaveOneBtnClick() {}

void TForm1::SaveAllBtnClick() {}

void TForm1::SpeedButton4Click() {}

void TForm1::FrameColorShapeMouseUp() {}

}  // namespace velkaron
