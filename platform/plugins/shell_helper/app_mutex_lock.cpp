/*
 * Lets one process hold a named mutex as a locked file, and lets others pass it a call over a
 * local socket. acquire() checks the name, locks the file and starts listen(); from then on
 * onConnection() takes hand-over frames, acknowledges them and gives them to _deliver.
 * sendToHolder() is the other end, for a process that does not hold the mutex. _fd and _name tell
 * whether a mutex is held and which; release() clears both.
 */
#include "app_mutex_lock.h"

#include <QtCore/QCborMap>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <qcoro/qcorolocalsocket.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

#include "cbor_frame.h"
#include "own_user_connections.h"
#include "peer_connection.h"
#include "runtime_dir.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::shell_helper {
namespace {

// Bounds each single wait in sendToHolder(), not the whole exchange.
constexpr int kHandOverWaitMs = 5000;

}  // namespace

AppMutexLock::AppMutexLock(Deliver deliver, QObject* parent)
    : QObject(parent), _deliver(std::move(deliver)) {}

AppMutexLock::~AppMutexLock() {
  // _name has no prefix left, so lockName() returns it unchanged and release() accepts it.
  if (_fd >= 0) release(_name);
}

// Strips one prefix, then checks the rest: "Local\app-1" gives "app-1", while "Local\Global\x"
// keeps a backslash and gives an empty string, as do "../x" and a name over 64 characters.
QString AppMutexLock::lockName(const QString& mutexName) {
  QString name = mutexName;
  for (const QString& prefix : {u"Local\\"_s, u"Global\\"_s}) {
    if (name.startsWith(prefix)) {
      name = name.mid(prefix.size());
      break;
    }
  }
  // The name becomes a file name: nothing that could leave the runtime folder.
  static const QRegularExpression plain(u"^[A-Za-z0-9{}_-]{1,64}$"_s);
  return plain.match(name).hasMatch() ? name : QString();
}

QString AppMutexLock::lockPath(const QString& lockName) {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u'/' + lockName + u".lock"_s;
}

QString AppMutexLock::handOverPath(const QString& lockName) {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u'/' + lockName + u".handover"_s;
}

// True means the lock is taken elsewhere, false that this process holds it, none that `error` was
// set.
std::optional<bool> AppMutexLock::acquire(const QString& mutexName, QString* error) {
  const QString name = lockName(mutexName);
  if (name.isEmpty()) {
    *error = u"not a mutex name: "_s + mutexName;
    return std::nullopt;
  }
  if (_fd >= 0) {
    if (name == _name) return false;
    *error = u"this process holds another mutex: "_s + _name;
    return std::nullopt;
  }
  const QString path = lockPath(name);
  if (path.isEmpty()) {
    *error = u"no runtime folder of this user"_s;
    return std::nullopt;
  }
  // Close-on-exec keeps started programs from inheriting the descriptor, which would hold the lock
  // after this process ends. O_NOFOLLOW refuses a symbolic link at the path.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = u"cannot open "_s + path;
    return std::nullopt;
  }
  // Returns at once instead of waiting. The kernel drops the lock when its holder dies, so a lock
  // file left behind does not block the next process.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return true;
  }
  _fd = fd;
  _name = name;
  listen();
  return false;
}

bool AppMutexLock::release(const QString& mutexName) {
  if (_fd < 0 || lockName(mutexName) != _name) return false;
  // The server closes while the lock is still held: closing removes the socket file, and once
  // unlocked that path could already belong to the next holder.
  if (_server != nullptr) {
    _server->close();
    delete _server;
    _server = nullptr;
  }
  ::flock(_fd, LOCK_UN);
  ::close(_fd);
  _fd = -1;
  _name.clear();
  return true;
}

void AppMutexLock::listen() {
  const QString path = handOverPath(_name);
  // The lock is ours, so a socket file left there belongs to a holder that died.
  QLocalServer::removeServer(path);
  _server = new QLocalServer(this);
  QString error;
  if (!vn::toolkit::listenPrivately(*_server, path, &error)) {
    // The mutex stays held even so; only hand-overs are missing.
    qWarning().noquote() << u"[app_mutex_lock] [listen] cannot listen for hand-overs: "_s + error;
    return;
  }
  connect(_server, &QLocalServer::newConnection, this, &AppMutexLock::onConnection);
}

void AppMutexLock::onConnection() {
  acceptOwnUserConnections(*_server, this, [this](vn::toolkit::PeerConnection* connection) {
    connect(connection, &vn::toolkit::PeerConnection::frameReceived, this,
            [this, connection](const QCborMap& frame) {
              if (frame.value(u"k"_s).toString() != u"handover"_s || !frame.value(u"m"_s).isString()) {
                connection->abort();
                return;
              }
              // Confirmed before delivery, so the sender does not wait for the handler; true means
              // received, not carried out.
              connection->send(vn::toolkit::cborMap(u"k"_s, u"handed"_s, u"v"_s, true));
              const QVariant arguments = frame.value(u"p"_s).toVariant();
              if (_deliver) _deliver(frame.value(u"m"_s).toString(), arguments.toMap());
            });
    connect(connection, &vn::toolkit::PeerConnection::closed, connection, &QObject::deleteLater);
  });
}

// Expects a name as lockName() returns it, without a prefix. False can also follow a frame that
// did arrive, if its acknowledgement came too late.
QCoro::Task<bool> AppMutexLock::sendToHolder(QString lockName, QString method, QVariantMap arguments) {
  const QString path = handOverPath(lockName);
  if (path.isEmpty()) co_return false;
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(path);
  // Nobody listening fails at once; only a connection under way is waited for.
  if (socket->state() == QLocalSocket::UnconnectedState) co_return false;
  if (socket->state() != QLocalSocket::ConnectedState) {
    auto connecting = qCoro(socket.get()).waitForConnected(kHandOverWaitMs);
    if (!co_await std::move(connecting)) co_return false;
  }
  QCborMap frame = vn::toolkit::cborMap(u"k"_s, u"handover"_s, u"m"_s, method);
  frame.insert(u"p"_s, QCborValue::fromVariant(arguments));
  socket->write(vn::toolkit::encodeCborFrame(frame));
  vn::toolkit::CborFrameReader reader;
  while (true) {
    // A reply can arrive in pieces; the reader collects them until next() returns a whole frame.
    if (std::optional<QCborValue> reply = reader.next()) {
      co_return reply->toMap().value(u"v"_s).toBool();
    }
    if (reader.failed() || socket->state() != QLocalSocket::ConnectedState) co_return false;
    auto reading = qCoro(socket.get()).waitForReadyRead(kHandOverWaitMs);
    if (!co_await std::move(reading)) co_return false;
    reader.append(socket->readAll());
  }
}

}  // namespace vn::plugins::shell_helper
