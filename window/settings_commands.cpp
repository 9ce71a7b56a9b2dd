#include <utility>

#include "core/settings/settings_file.h"
#include "core/settings/settings_place.h"
#include "window/form.h"

namespace velkaron {

namespace {

// The option boxes as the settings keep them and as the state does.
constexpr std::pair<bool StoredSettings::*, bool FormState::*> kOptionBoxes[] = {
    {&StoredSettings::draw_frame, &FormState::draw_frame},
    {&StoredSettings::frame_within, &FormState::frame_within},
    {&StoredSettings::screen_only, &FormState::screen_only},
    {&StoredSettings::clear_after_save, &FormState::clear_after_save},
    {&StoredSettings::delete_after_save, &FormState::delete_after_save},
};

}  // namespace

void MainForm::LoadSettings() {
  // Without a settings file (a program at the root) the defaults are taken,
  // and nothing is ever read from or written to the root.
  const IniFile ini = settings_file_.empty() ? IniFile::FromText("") : IniFile(settings_file_);
  const StoredSettings s = ReadSettings(ini, default_output_folder_);
  state_.collection_folders = s.collection_folders;
  // An index outside the list shows nothing; a non-empty list always shows
  // a folder.
  const auto count = static_cast<std::int32_t>(s.collection_folders.size());
  state_.collection_index = s.shown_folder >= 0 && s.shown_folder < count ? s.shown_folder : -1;
  if (count > 0 && state_.collection_index < 0) state_.collection_index = 0;
  for (const auto& [stored, kept] : kOptionBoxes) state_.*kept = s.*stored;
  state_.frame_colour = ColourOfValue(s.frame_colour);
  SetOutputFolder(s.output_folder);
  ShowOptions();
  ShowCollectionFolders();
  UpdateActions();
}

void MainForm::SaveSettings() {
  if (settings_file_.empty()) return;
  StoredSettings s;
  s.output_folder = state_.output_folder;
  s.collection_folders = state_.collection_folders;
  s.shown_folder = state_.collection_index;
  for (const auto& [stored, kept] : kOptionBoxes) s.*stored = state_.*kept;
  s.frame_colour = ValueOfColour(state_.frame_colour);

  // The folder of an installed program's settings may not exist yet.
  (void)MakeSettingsFolder(settings_file_);
  IniFile ini(settings_file_);
  // A key that cannot be stored ends the writing; the keys before it are
  // still put into the file. Settings that cannot be kept are never worth a
  // message, so neither status is looked at.
  (void)WriteSettings(ini, s);
  (void)ini.UpdateFile();
}

}  // namespace velkaron
