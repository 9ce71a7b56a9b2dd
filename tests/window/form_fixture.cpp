/*
 * Implements the MainFormTest fixture. Each test gets a temporary folder with a random name,
 * builds the window from the fixture's fields, and writes capture files made by the fixtures
 * library. Tests drive the window with synthetic drag events and mouse clicks and read its list
 * and buttons back. The destructor destroys the window before it deletes the folder.
 */
#include "form_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <random>

#include "capture_builder.h"

namespace velkaron {

MainFormTest::MainFormTest() {
  std::random_device random;
  // Two random numbers make the folder name, so tests that run at the same time don't share a
  // folder.
  folder = std::filesystem::temp_directory_path() /
           ("velkaron_window_" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(folder);
  // The window reads and writes its settings file beside the program, so the
  // program lives in the test's own folder.
  executable_path = (folder / "velkaron").string();
}

MainFormTest::~MainFormTest() {
  // The window is destroyed first so it is gone before its folder is removed.
  form.reset();
  // The error_code overload of remove_all reports failure in "ignored" instead of throwing inside
  // a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void MainFormTest::Start(bool system_japanese, bool ctrl_held) {
  // The fields are read at this call, so a test must set opened_files, settings_file and so on
  // before Start. A second Start replaces the earlier window.
  form = std::make_unique<MainForm>(FormStart{.ctrl_held_at_start = ctrl_held,
                                              .system_japanese = system_japanese,
                                              .executable_path = executable_path,
                                              .ui = &ui,
                                              .opened_files = opened_files,
                                              .settings_file = settings_file,
                                              .default_output_folder = default_output_folder});
  form->show();
}

std::string MainFormTest::WritePdb(const std::string& name, int width, int height) {
  const std::string path = (folder / name).string();
  // A .pdb capture is the encoded picture wrapped in a Palm database, while WriteBsv writes the
  // same encoded stream bare. Both overwrite an existing file.
  fixtures::WriteBytes(
      path, fixtures::WrapAsPdb(fixtures::EncodePicture(fixtures::TestCard(width, height), {})));
  return path;
}

std::string MainFormTest::WriteBsv(const std::string& name, int width, int height) {
  const std::string path = (folder / name).string();
  fixtures::WriteBytes(path, fixtures::EncodePicture(fixtures::TestCard(width, height), {}));
  return path;
}

std::string MainFormTest::WriteFile(const std::string& name, const std::string& content) {
  const std::string path = (folder / name).string();
  fixtures::WriteBytes(path, fixtures::Bytes(content.begin(), content.end()));
  return path;
}

bool MainFormTest::Drop(const std::vector<std::string>& paths, Qt::DropActions actions) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  data.setUrls(urls);
  // The drag is aimed at the window's centre.
  const QPointF point(form->width() / 2.0, form->height() / 2.0);
  QDragEnterEvent enter(point.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &enter);
  // When enter is refused, no drop is sent, as with a real drag.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &drop);
  return drop.isAccepted();
}

void MainFormTest::ClickEntry(int row, Qt::KeyboardModifiers modifiers) {
  QListWidget* list = form->FileListBox;
  // The click lands at the centre of the row's rectangle, so the row must exist.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                    list->visualItemRect(list->item(row)).center());
}

std::vector<std::string> MainFormTest::ListedTexts() const {
  std::vector<std::string> texts;
  for (int i = 0; i < form->FileListBox->count(); ++i) {
    texts.push_back(form->FileListBox->item(i)->text().toStdString());
  }
  return texts;
}

std::vector<bool> MainFormTest::ListButtons() const {
  // Kept in this order to match the Buttons vectors the tests compare with.
  return {form->SaveOneBtn->isEnabled(), form->OneClearBtn->isEnabled(),
          form->SaveAllBtn->isEnabled(), form->ListClearBtn->isEnabled()};
}

}  // namespace velkaron
