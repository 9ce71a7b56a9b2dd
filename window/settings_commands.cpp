#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "core/settings/settings_file.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/ui_services_qt.h"

namespace velkaron {

void TForm1::LoadSettings() {
  try {
    const IniFile ini(SettingsFilePath(AppFolder));
    const StoredSettings s = ReadSettings(ini, AppFolder);
    Edit1->setText(QString::fromStdString(s.OutputFolder));
    ComboBox1->clear();
    for (const std::string& folder : s.List) ComboBox1->addItem(QString::fromStdString(folder));
    ComboBox1->setCurrentIndex(s.NowSelect);  // an index outside the list selects nothing
    SaveOnFrameCB->setChecked(s.DrawFrame);
    FrameWithinCB->setChecked(s.FrameWithin);
    SaveOnScrOnlyCB->setChecked(s.ScreenOnly);
    FrameColorShape->SetBrushColor(QColorOf(ColorOfValue(s.FrameColor)));
    SaveAfterClearCB->setChecked(s.AfterClear);
    SaveAfterDeleteCB->setChecked(s.AfterDelete);
  } catch (...) {
    // Settings are never worth a message: the controls not yet set keep
    // their first state.
  }
  // A non-empty folder list always shows a folder.
  if (ComboBox1->count() > 0 && ComboBox1->currentIndex() < 0) ComboBox1->setCurrentIndex(0);
  ComboBox1->update();
  const bool selected = ComboBox1->currentIndex() >= 0;
  CollectBtn->setEnabled(selected);
  DeleteCollectListBtn->setEnabled(selected);
}

void TForm1::SaveSettings() {
  try {
    StoredSettings s;
    s.OutputFolder = Edit1->text().toStdString();
    s.List = ItemTexts(*ComboBox1);
    s.NowSelect = ComboBox1->currentIndex();
    s.DrawFrame = SaveOnFrameCB->isChecked();
    s.FrameWithin = FrameWithinCB->isChecked();
    s.ScreenOnly = SaveOnScrOnlyCB->isChecked();
    s.FrameColor = ValueOfColor(RgbOf(FrameColorShape->BrushColor()));
    s.AfterClear = SaveAfterClearCB->isChecked();
    s.AfterDelete = SaveAfterDeleteCB->isChecked();

    IniFile ini(SettingsFilePath(AppFolder));
    // A key that cannot be stored ends the writing; the keys before it are
    // still put into the file.
    WriteSettings(ini, s);
    ini.UpdateFile();
  } catch (...) {
    // Nothing is reported when the settings cannot be kept.
  }
}

}  // namespace velkaron
