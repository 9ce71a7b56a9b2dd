#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "core/settings/settings_file.h"
#include "core/settings/settings_place.h"
#include "window/controls.h"
#include "window/form.h"
#include "window/ui_services_qt.h"

namespace velkaron {

void MainForm::LoadSettings() {
  // Without a settings file (a program at the root) the defaults are taken,
  // and nothing is ever read from or written to the root.
  const IniFile ini = SettingsFile.empty() ? IniFile::FromText("") : IniFile(SettingsFile);
  const StoredSettings s = ReadSettings(ini, DefaultOutputFolder);
  SetOutputFolder(s.OutputFolder);
  CollectFolderCombo->clear();
  for (const std::string& folder : s.List) AddFolderItem(*CollectFolderCombo, folder);
  CollectFolderCombo->setCurrentIndex(s.NowSelect);  // an index outside the list selects nothing
  SaveOnFrameCB->setChecked(s.DrawFrame);
  FrameWithinCB->setChecked(s.FrameWithin);
  SaveOnScrOnlyCB->setChecked(s.ScreenOnly);
  FrameColorShape->SetBrushColor(QColorOf(ColorOfValue(s.FrameColor)));
  SaveAfterClearCB->setChecked(s.AfterClear);
  SaveAfterDeleteCB->setChecked(s.AfterDelete);
  // A non-empty folder list always shows a folder.
  if (CollectFolderCombo->count() > 0 && CollectFolderCombo->currentIndex() < 0)
    CollectFolderCombo->setCurrentIndex(0);
  CollectFolderCombo->update();
  const bool selected = CollectFolderCombo->currentIndex() >= 0;
  CollectBtn->setEnabled(selected);
  DeleteCollectListBtn->setEnabled(selected);
}

void MainForm::SaveSettings() {
  if (SettingsFile.empty()) return;
  StoredSettings s;
  s.OutputFolder = OutputFolder();
  s.List = ItemTexts(*CollectFolderCombo);
  s.NowSelect = CollectFolderCombo->currentIndex();
  s.DrawFrame = SaveOnFrameCB->isChecked();
  s.FrameWithin = FrameWithinCB->isChecked();
  s.ScreenOnly = SaveOnScrOnlyCB->isChecked();
  s.FrameColor = ValueOfColor(RgbOf(FrameColorShape->BrushColor()));
  s.AfterClear = SaveAfterClearCB->isChecked();
  s.AfterDelete = SaveAfterDeleteCB->isChecked();

  // The folder of an installed program's settings may not exist yet.
  (void)MakeSettingsFolder(SettingsFile);
  IniFile ini(SettingsFile);
  // A key that cannot be stored ends the writing; the keys before it are
  // still put into the file. Settings that cannot be kept are never worth a
  // message, so neither status is looked at.
  (void)WriteSettings(ini, s);
  (void)ini.UpdateFile();
}

}  // namespace velkaron
