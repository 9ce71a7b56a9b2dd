/*
 * Three collect-list button handlers of TForm1, each doing nothing when clicked.
 */
#include "app/form.h"

namespace velkaron {

void TForm1::AddCollectListBtnClick() {}

void TForm1::CollectBtnClick() {}

void TForm1::DeleteCollectListBtnClick() {}

}  // namespace velkaron
