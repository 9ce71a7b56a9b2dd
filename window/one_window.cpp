#include "window/one_window.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QVariant>
#include <QtEndian>
#include <filesystem>
#include <system_error>

#include "core/system/file_uri.h"

namespace velkaron {
namespace {

constexpr int kWaitMs = 3000;
constexpr char kTaken[] = "taken\n";

// A message is the files as a text/uri-list (a name's bytes survive it
// whatever they are), after its length in four bytes.
// A name relative to this start's folder is made whole first: the window
// runs in a folder of its own.
QByteArray FilesMessage(const std::vector<std::string>& files) {
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).native();
  std::string list;
  for (const std::string& file : files) {
    const bool whole = file.starts_with('/') || here.empty();
    list += FileUriOfLocalPath(whole ? file : here + "/" + file) + "\r\n";
  }
  QByteArray message(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(list.size()), message.data());
  return message + QByteArray::fromStdString(list);
}

}  // namespace

QString OneWindowName(const std::string& settings_file) {
  // Displays differ in their name; a socket name holds no '/' or ':'. A
  // copy of the program kept in a folder of its own has settings of its
  // own, and a window of its own.
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY", qEnvironmentVariable("DISPLAY"));
  display.replace('/', '_').replace(':', '_');
  const QByteArray place =
      QCryptographicHash::hash(QByteArray::fromStdString(settings_file), QCryptographicHash::Sha1)
          .toHex()
          .left(12);
  return QString("velkaron-%1-%2-%3").arg(::getuid()).arg(display, QString::fromLatin1(place));
}

bool HandFilesToRunningWindow(const QString& name, const std::vector<std::string>& files) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(FilesMessage(files));
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  QByteArray answer;
  while (answer.size() < static_cast<int>(sizeof kTaken - 1) && socket.waitForReadyRead(kWaitMs)) {
    answer += socket.readAll();
  }
  return answer.startsWith(kTaken);
}

OneWindowServer::OneWindowServer(const QString& name,
                                 std::function<void(std::vector<std::string>)> take)
    : take_(std::move(take)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(name)) {
    // Nobody answered on it (HandFilesToRunningWindow came first), so it is
    // what a crashed program left.
    QLocalServer::removeServer(name);
    server_.listen(name);
  }
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(socket); });
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

void OneWindowServer::Answer(QLocalSocket* socket) {
  // What has come so far waits on the socket until the whole message is in.
  const QByteArray received = socket->property("received").toByteArray() + socket->readAll();
  socket->setProperty("received", received);
  if (received.size() < 4) return;
  const quint32 length = qFromBigEndian<quint32>(received.constData());
  if (static_cast<quint32>(received.size()) < 4 + length) return;
  const QByteArray list = received.mid(4, static_cast<qsizetype>(length));
  socket->write(kTaken);
  socket->flush();
  take_(LocalPathsOfUriList(std::string_view(list.constData(), list.size())));
}

}  // namespace velkaron
