/*
 * Joins the Qt application to the error box: errors escaping a handler passed to RunHandler, or
 * any event delivery, are shown through UiServices. Termination signals become an orderly quit of
 * the event loop, and asked-for font names are mapped to installed fonts. notify shows errors only
 * after SetUiServices has supplied a UiServices; before that it rethrows them.
 */
#include "window/application.h"

#include <QDir>
#include <QFont>
#include <QSocketNotifier>
#include <exception>
#include <filesystem>

#include "window/texts.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#endif

namespace velkaron {
namespace {

// Must be called only inside a catch block: the bare throw rethrows the exception being handled,
// and with none active the program is terminated.
void ShowCurrentException(UiServices& ui) {
  try {
    throw;
  } catch (const std::exception& error) {
    ShowErrorBox(ui, error.what());
  } catch (...) {
    ShowErrorBox(ui, texts::kUnknownError);
  }
}

}  // namespace

std::string ExecutablePath() {
#ifdef __linux__
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Only an absolute link target is used; otherwise, or off Linux, Qt's path is taken with native
  // separators, as UTF-8 bytes.
  if (!ec && self.is_absolute()) return self.string();
#endif
  return QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString();
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Example: "Disk full" becomes "Disk full.", while "Done!" and "Wait..." stay as they are, since
  // "!" and "." do not sort after ".".
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

void ShowErrorBox(UiServices& ui, std::string_view message) {
  ui.ShowError(std::string(texts::kApplicationTitle), ErrorBoxText(message));
}

void RunHandler(UiServices& ui, const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    ShowCurrentException(ui);
  }
}

#ifndef _WIN32
namespace {

// The signal handler may only write to a socket; the event loop reads it.
int signal_sockets[2] = {-1, -1};

void OnTerminationSignal(int) {
  const char byte = 1;
  // The handler only writes one byte; the notifier set up below sees it in the event loop and
  // quits there.
  [[maybe_unused]] const ssize_t written = ::write(signal_sockets[0], &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals(QCoreApplication& app) {
  // If the socket pair cannot be made, no handler is installed and the signals keep their default
  // action.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_sockets) != 0) return;
  auto* notifier = new QSocketNotifier(signal_sockets[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(signal_sockets[1], &byte, 1);
    QCoreApplication::quit();
  });
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // System calls interrupted by the signal resume instead of failing.
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal_number, &action, nullptr);
}
#else
void QuitOnTerminationSignals(QCoreApplication&) {}
#endif

void InstallFontSubstitutes() {
  QFont::insertSubstitutions("ＭＳ Ｐゴシック", {"IPAPGothic", "IPAGothic"});
  QFont::insertSubstitutions("MS UI Gothic", {"IPAPGothic", "IPAGothic"});
}

VelkaronApplication::VelkaronApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QText(texts::kApplicationTitle));
  // Lets a dock or task bar match the window with its menu entry.
  setDesktopFileName("org.velkaron.Velkaron");
  InstallFontSubstitutes();
}

bool VelkaronApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // Before SetUiServices there is nowhere to show the error, so it propagates; once shown, the
    // event counts as not handled.
    if (!ui_) throw;
    ShowCurrentException(*ui_);
  }
  return false;
}

}  // namespace velkaron
