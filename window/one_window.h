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

// What a start that hands over passes for the window to come to the front
// with, as GApplication passes it in the platform data: the desktop's
// startup id (X11) and activation token (Wayland), either may be empty.
struct Activation {
  std::string startup_id;
  std::string activation_token;
};

// The platform data of a call, from this start's environment.
QVariantMap PlatformDataOfThisStart();
Activation ActivationOf(const QVariantMap& platform_data);

// The window's side on the bus: org.freedesktop.Application, as desktops
// call it. Files that come before take is given wait for it.
class OneWindowService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  using Take = std::function<void(std::vector<std::string>, Activation)>;
  void SetTake(Take take);

 public slots:
  void Activate(const QVariantMap& platform_data);
  void Open(const QStringList& uris, const QVariantMap& platform_data);
  void ActivateAction(const QString& action_name, const QVariantList& parameter,
                      const QVariantMap& platform_data);

 private:
  void Hand(std::vector<std::string> files, const QVariantMap& platform_data);

  Take take_;
  std::vector<std::pair<std::vector<std::string>, Activation>> waiting_;
};

enum class OneWindowRole {
  kWindow,      // this start is the window; later starts reach service
  kHandedOver,  // the window running took the files; this start ends
  kAlone,       // no bus: a window of its own
  kUnanswered,  // the window holding the name does not answer: a window of its own
};

// Becomes the window at address, or hands files to the window that is.
OneWindowRole ClaimOneWindow(const OneWindowAddress& address, const std::vector<std::string>& files,
                             OneWindowService& service);

// Gives the name up as the window ends.
void ReleaseOneWindow(const OneWindowAddress& address);

}  // namespace velkaron
