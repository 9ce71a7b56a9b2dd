#include "window/one_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <filesystem>
#include <system_error>

#include "core/settings/settings_place.h"
#include "core/system/file_uri.h"

namespace velkaron {
namespace {

// A window that answers at all answers a ping at once; one that does
// answers the hand-over soon after.
constexpr int kPingMs = 700;
constexpr int kWaitMs = 3000;
constexpr char kInterface[] = "org.freedesktop.Application";

// The file's path with links, "." and ".." resolved as far as it exists.
std::string Canonical(const std::string& file) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
  if (error) return std::filesystem::path(file).lexically_normal().native();
  return canonical.native();
}

// The bus is used only where its address is known: never one started for
// this program alone (libdbus would launch one for an X display).
bool SessionBusKnown() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  // The user bus of a login session, where libdbus looks without an address:
  // a socket of ours in a folder that is ours alone.
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat folder = {};
  struct stat bus = {};
  return !runtime.isEmpty() && ::lstat(runtime.constData(), &folder) == 0 &&
         S_ISDIR(folder.st_mode) && folder.st_uid == ::getuid() && (folder.st_mode & 077) == 0 &&
         ::lstat((runtime + "/bus").constData(), &bus) == 0 && S_ISSOCK(bus.st_mode) &&
         bus.st_uid == ::getuid();
}

// Files as file URIs; a name relative to this start's folder is made whole
// first, since the window runs in a folder of its own. Every byte that is
// not plain ASCII is escaped, so any name survives the bus's UTF-8 strings.
QStringList FileUris(const std::vector<std::string>& files) {
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).native();
  QStringList uris;
  for (const std::string& file : files) {
    const bool whole = file.starts_with('/') || here.empty();
    uris << QString::fromStdString(FileUriOfLocalPath(whole ? file : here + "/" + file));
  }
  return uris;
}

}  // namespace

OneWindowAddress OneWindowAddressOf(const std::string& settings_file, const std::string& home) {
  const std::string file = Canonical(settings_file);
  const std::string usual =
      home.empty()
          ? std::string()
          : Canonical(ChooseSettingsPlace({.home = home, .installed = true}).settings_file);
  QString service = kApplicationId;
  if (file != usual) {
    // Another settings file: a name of its own, made from its path.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(file), QCryptographicHash::Sha256);
    service += ".S" + QString::fromLatin1(digest.toHex().left(32));
  }
  return {service, "/" + QString(service).replace('.', '/')};
}

QVariantMap PlatformDataOfThisStart() {
  QVariantMap data;
  for (const auto& [key, variable] : {std::pair{"desktop-startup-id", "DESKTOP_STARTUP_ID"},
                                      std::pair{"activation-token", "XDG_ACTIVATION_TOKEN"}}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) data.insert(key, value);
  }
  return data;
}

Activation ActivationOf(const QVariantMap& platform_data) {
  return {platform_data.value("desktop-startup-id").toString().toStdString(),
          platform_data.value("activation-token").toString().toStdString()};
}

void OneWindowService::SetTake(Take take) {
  take_ = std::move(take);
  for (auto& [files, activation] : waiting_) take_(std::move(files), activation);
  waiting_.clear();
}

void OneWindowService::Activate(const QVariantMap& platform_data) {
  Hand({}, platform_data);
}

void OneWindowService::Open(const QStringList& uris, const QVariantMap& platform_data) {
  std::vector<std::string> files;
  for (const QString& uri : uris) {
    if (auto path = LocalPathOfFileUri(uri.toStdString())) files.push_back(std::move(*path));
  }
  Hand(std::move(files), platform_data);
}

void OneWindowService::ActivateAction(const QString&, const QVariantList&,
                                      const QVariantMap& platform_data) {
  Hand({}, platform_data);
}

void OneWindowService::Hand(std::vector<std::string> files, const QVariantMap& platform_data) {
  // The caller has its answer first: taking the files may open a message.
  QMetaObject::invokeMethod(
      this,
      [this, files = std::move(files), activation = ActivationOf(platform_data)]() mutable {
        if (take_) {
          take_(std::move(files), activation);
        } else {
          waiting_.emplace_back(std::move(files), activation);
        }
      },
      Qt::QueuedConnection);
}

OneWindowRole ClaimOneWindow(const OneWindowAddress& address, const std::vector<std::string>& files,
                             OneWindowService& service) {
  if (!SessionBusKnown()) return OneWindowRole::kAlone;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return OneWindowRole::kAlone;
  // The object is there before the name, so no call finds the name alone.
  if (!bus.registerObject(address.path, &service, QDBusConnection::ExportAllSlots)) {
    return OneWindowRole::kAlone;
  }
  // Again while the name comes free: a window that ends between the steps
  // lets it go.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (bus.registerService(address.service)) return OneWindowRole::kWindow;
    // A frozen window holds the name and answers nothing: a short ping
    // finds out before the files are offered.
    QDBusMessage ping = QDBusMessage::createMethodCall(address.service, address.path,
                                                       "org.freedesktop.DBus.Peer", "Ping");
    ping.setAutoStartService(false);
    if (bus.call(ping, QDBus::Block, kPingMs).type() == QDBusMessage::ReplyMessage) {
      QDBusMessage call = QDBusMessage::createMethodCall(address.service, address.path, kInterface,
                                                         files.empty() ? "Activate" : "Open");
      if (!files.empty()) call << FileUris(files);
      call << PlatformDataOfThisStart();
      call.setAutoStartService(false);
      if (bus.call(call, QDBus::Block, kWaitMs).type() == QDBusMessage::ReplyMessage) {
        bus.unregisterObject(address.path);
        return OneWindowRole::kHandedOver;
      }
    }
    if (bus.interface()->isServiceRegistered(address.service).value()) break;
  }
  bus.unregisterObject(address.path);
  return OneWindowRole::kUnanswered;
}

void ReleaseOneWindow(const OneWindowAddress& address) {
  if (!SessionBusKnown()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) bus.unregisterService(address.service);
}

}  // namespace velkaron
