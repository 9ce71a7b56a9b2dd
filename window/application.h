#pragma once

#include <QApplication>
#include <functional>
#include <string>
#include <string_view>

#include "window/ui_services.h"

namespace velkaron {

// The text of the error box: the message, with a full stop added when its
// last character sorts after "." (a letter, a digit, any non-ASCII one).
std::string ErrorBoxText(std::string_view message);

// Shows message in the application's error box.
void ShowErrorBox(UiServices& ui, std::string_view message);

// Runs one event handler. An error escaping it ends the handler and is shown
// in the error box; the program carries on.
void RunHandler(UiServices& ui, const std::function<void()>& handler);

// Ends the event loop in order when the process is asked to stop (SIGTERM,
// SIGINT, SIGHUP), as closing the window would.
void QuitOnTerminationSignals(QCoreApplication& app);

// The running program's full path as the bytes the file system holds, so
// that a folder whose name is not UTF-8 is still found.
std::string ExecutablePath();

// Maps the font names the windows ask for to the fonts installed here.
void InstallFontSubstitutes();

// The application object. An error that escapes an event handler of any
// widget is shown in the error box instead of ending the program.
class VelkaronApplication : public QApplication {
 public:
  VelkaronApplication(int& argc, char** argv);

  void SetUiServices(UiServices* ui) { ui_ = ui; }
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  UiServices* ui_ = nullptr;
};

}  // namespace velkaron
