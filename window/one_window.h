#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <string>
#include <vector>

namespace velkaron {

// One window per settings file. A start that finds the window of its
// settings file running hands it the files named on its command line and
// ends; the window takes them as if named at its own start. The window is
// found on the user's own session bus, which no other user can reach;
// without one, every start opens a window of its own.

// The application id: the name of the installed program's window for the
// user's usual settings file, as its desktop entry is named.
inline constexpr char kApplicationId[] = "org.velkaron.Velkaron";

// The bus name and object path of the window that keeps settings_file.
// The file is taken by its canonical path, however the start spelled it.
struct OneWindowAddress {
  QString service;
  QString path;
};
OneWindowAddress OneWindowAddressOf(const std::string& settings_file, const std::string& home);

// The window's side on the bus: org.freedesktop.Application, as desktops
// call it. Files that come before take is given wait for it.
class OneWindowService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  void SetTake(std::function<void(std::vector<std::string>)> take);

 public slots:
  void Activate(const QVariantMap& platform_data);
  void Open(const QStringList& uris, const QVariantMap& platform_data);
  void ActivateAction(const QString& action_name, const QVariantList& parameter,
                      const QVariantMap& platform_data);

 private:
  void Take(std::vector<std::string> files);

  std::function<void(std::vector<std::string>)> take_;
  std::vector<std::vector<std::string>> waiting_;
};

enum class OneWindowRole {
  kWindow,      // this start is the window; later starts reach service
  kHandedOver,  // the window running took the files; this start ends
  kAlone,       // no bus, or the window did not answer: a window of its own
};

// Becomes the window at address, or hands files to the window that is.
OneWindowRole ClaimOneWindow(const OneWindowAddress& address, const std::vector<std::string>& files,
                             OneWindowService& service);

// Gives the name up as the window ends.
void ReleaseOneWindow(const OneWindowAddress& address);

}  // namespace velkaron
