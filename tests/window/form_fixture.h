#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scripted_ui_services.h"
#include "window/controls.h"
#include "window/form.h"

namespace velkaron {

// A main window on the offscreen platform with scripted dialogs, and a
// fresh folder for the capture files a test makes.
class MainFormTest : public ::testing::Test {
 protected:
  MainFormTest();
  ~MainFormTest() override;

  // Builds the window as the program would start it.
  void Start(bool system_japanese, bool ctrl_held = false);

  // Capture files of our own making in the test folder; the full path.
  std::string WritePdb(const std::string& name, int width = 160, int height = 160);
  std::string WriteBsv(const std::string& name, int width = 160, int height = 160);
  std::string WriteFile(const std::string& name, const std::string& content);

  // Sends a drag of the files onto the window followed by the drop, as the
  // file manager would; returns whether the window took the drag.
  bool Drop(const std::vector<std::string>& paths, Qt::DropActions actions = Qt::CopyAction);

  // A click on entry row of the list box, as the user makes it.
  void ClickEntry(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  std::vector<std::string> ListedTexts() const;

  // The form's own state.
  const std::vector<std::string>& FilePaths() const { return form->state_.file_paths; }
  bool JapaneseUi() const { return form->japanese_ui_; }
  const std::string& AppFolder() const { return form->app_folder_; }
  std::uint8_t LayoutFlags() const { return form->state_.preview.layout_flags; }
  std::int32_t ScreenExtent() const { return form->state_.preview.screen_extent; }
  void AddListEntry(const std::string& path, const std::string& text) {
    form->AddListEntry(path, text);
  }

  // SaveOneBtn, OneClearBtn, SaveAllBtn, ListClearBtn enabled, in that order.
  std::vector<bool> ListButtons() const;

  std::filesystem::path folder;
  std::string executable_path;  // "velkaron" in folder unless a test sets it
  // Passed to the form at Start: files named on the command line, and the
  // settings place (empty: beside the program).
  std::vector<std::string> opened_files;
  std::string settings_file;
  std::string default_output_folder;
  ScriptedUiServices ui;
  std::unique_ptr<MainForm> form;
};

}  // namespace velkaron
