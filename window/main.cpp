#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <string>
#include <vector>

#include "core/settings/settings_place.h"
#include "core/system/paths.h"
#include "window/application.h"
#include "window/form.h"
#include "window/one_window.h"
#include "window/ui_services_qt.h"

namespace {

void RunProgram(velkaron::VelkaronApplication& app, velkaron::QtUiServices& ui,
                std::vector<std::string> opened_files) {
  app.setWindowIcon(QIcon(":/velkaron/icon.png"));
  // Before the window exists: a stop request that comes early waits for the
  // event loop, which then ends in order and writes the settings.
  velkaron::QuitOnTerminationSignals(app);
  const std::string executable = velkaron::ExecutablePath();
  // Beside the program when its folder can be written, else in the user's
  // folders: decided once, here.
  const velkaron::SettingsPlaceFacts facts =
      velkaron::GatherSettingsPlaceFacts(velkaron::AppFolderOf(executable), VELKARON_INSTALL_MARK);
  const velkaron::SettingsPlace place = velkaron::ChooseSettingsPlace(facts);
  // One window per settings file: a start that finds it running hands it
  // the files and ends, so that one window alone writes the settings.
  velkaron::OneWindowService one_window;
  const velkaron::OneWindowAddress address =
      velkaron::OneWindowAddressOf(place.settings_file, facts.home);
  const velkaron::OneWindowRole role = velkaron::ClaimOneWindow(address, opened_files, one_window);
  if (role == velkaron::OneWindowRole::kHandedOver) return;
  velkaron::MainForm main_form({
      .ctrl_held_at_start = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier),
      .system_japanese = QLocale::system().language() == QLocale::Japanese,
      .executable_path = executable,
      .ui = &ui,
      .opened_files = std::move(opened_files),
      .settings_file = place.settings_file,
      .default_output_folder = place.default_output_folder,
  });
  ui.SetMainWindow(&main_form);
  one_window.SetTake([&](std::vector<std::string> files, velkaron::Activation activation) {
    main_form.TakeHandedFiles(files, activation);
  });
  main_form.show();
  if (role == velkaron::OneWindowRole::kUnanswered) {
    QTimer::singleShot(0, &main_form, [&] {
      velkaron::RunHandler(ui, [&] { main_form.SayOtherWindowUnanswered(); });
    });
  }
  app.exec();
  // A start from now on opens a window of its own, while this one ends.
  velkaron::ReleaseOneWindow(address);
}

}  // namespace

int main(int argc, char** argv) {
  // Positions, sizes and fonts are in Qt's device-independent pixels: the
  // form's own pixels at 96 dpi, and the whole form scaled as one on a
  // display of a larger scale.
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
