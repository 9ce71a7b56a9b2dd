#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>

#include "window/application.h"
#include "window/form.h"
#include "window/ui_services_qt.h"

namespace {

void RunProgram(velkaron::VelkaronApplication& app, velkaron::UiServices& ui) {
  app.setWindowIcon(QIcon(":/velkaron/icon.png"));
  // Before the window exists: a stop request that comes early waits for the
  // event loop, which then ends in order and writes the settings.
  velkaron::QuitOnTerminationSignals(app);
  velkaron::MainForm main_form({
      .CtrlHeldAtStart = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier),
      .SystemJapanese = QLocale::system().language() == QLocale::Japanese,
      .ExecutablePath = velkaron::ExecutablePath(),
      .Ui = &ui,
  });
  main_form.show();
  app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Positions and sizes are in pixels, whatever the display's scale.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  velkaron::VelkaronApplication app(argc, argv);
  Q_INIT_RESOURCE(velkaron);
  velkaron::QtUiServices ui;
  app.SetUiServices(&ui);
  velkaron::RunHandler(ui, [&] { RunProgram(app, ui); });
  return 0;
}
