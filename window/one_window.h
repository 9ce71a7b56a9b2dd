#pragma once

#include <QLocalServer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace velkaron {

// One window per user and display. A start that finds a window running
// hands it the files named on its command line and ends; the window takes
// them as if named at its own start.

// The name every start of this user on this display that keeps its
// settings in settings_file looks for.
QString OneWindowName(const std::string& settings_file);

// Hands files to the window that runs under name; true when it took them.
// A socket left by a program that ended without closing it takes nothing.
bool HandFilesToRunningWindow(const QString& name, const std::vector<std::string>& files);

// Listens as the one window: each later start's files go to take. A socket
// left behind by a program that crashed is taken over.
class OneWindowServer : public QObject {
 public:
  OneWindowServer(const QString& name, std::function<void(std::vector<std::string>)> take);

 private:
  void Answer(class QLocalSocket* socket);

  QLocalServer server_;
  std::function<void(std::vector<std::string>)> take_;
};

}  // namespace velkaron
