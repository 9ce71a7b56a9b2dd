#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <string>
#include <vector>

#include "core/settings/settings_place.h"
#include "core/system/paths.h"
#include "window/application.h"
#include "window/form.h"
#include "window/one_window.h"
#include "window/ui_services_qt.h"

namespace {

void RunProgram(velkaron::VelkaronApplication& app, velkaron::UiServices& ui,
                std::vector<std::string> opened_files) {
  app.setWindowIcon(QIcon(":/velkaron/icon.png"));
  // Before the window exists: a stop request that comes early waits for the
  // event loop, which then ends in order and writes the settings.
  velkaron::QuitOnTerminationSignals(app);
  const std::string executable = velkaron::ExecutablePath();
  // Beside the program when its folder can be written, else in the user's
  // folders: decided once, here.
  const velkaron::SettingsPlace place = velkaron::ChooseSettingsPlace(
      velkaron::GatherSettingsPlaceFacts(velkaron::AppFolderOf(executable), VELKARON_INSTALL_MARK));
  // A window that keeps the same settings runs on this display: it takes
  // the files, and this start ends, so that one window alone writes them.
  const QString one_window_name = velkaron::OneWindowName(place.settings_file);
  if (velkaron::HandFilesToRunningWindow(one_window_name, opened_files)) return;
  velkaron::MainForm main_form({
      .ctrl_held_at_start = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier),
      .system_japanese = QLocale::system().language() == QLocale::Japanese,
      .executable_path = executable,
      .ui = &ui,
      .opened_files = std::move(opened_files),
      .settings_file = place.settings_file,
      .default_output_folder = place.default_output_folder,
  });
  // Later starts hand their files to this window.
  velkaron::OneWindowServer one_window(
      one_window_name, [&](std::vector<std::string> files) { main_form.TakeHandedFiles(files); });
  main_form.show();
  app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Positions and sizes are in pixels, whatever the display's scale.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  velkaron::VelkaronApplication app(argc, argv);
  Q_INIT_RESOURCE(velkaron);
  // What Qt leaves of the command line are files to list, taken as the
  // bytes they are.
  std::vector<std::string> opened_files(argv + 1, argv + argc);
  velkaron::QtUiServices ui;
  app.SetUiServices(&ui);
  velkaron::RunHandler(ui, [&] { RunProgram(app, ui, std::move(opened_files)); });
  return 0;
}
