/*
 * Accepts connections for one host and gives each to a StandinHttpConnection, whose requests reach
 * the handler together with the TLS server name. A plain socket is wrapped at once with an empty
 * name. For TLS the raw descriptor is first watched until the ClientHello can be peeked at, the
 * name is parsed from that copy, and only then does a QSslSocket take over the descriptor.
 */
#include "standin_listener.h"

#include <QtCore/QSocketNotifier>
#include <QtNetwork/QSslSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace vn::backend {
namespace {

constexpr int kMaxPeekTries = 50;

// Bytes 01 02 with width 2 give 258. The caller must have checked that at + width lies within the
// bytes.
quint32 readBigEndian(const QByteArray& bytes, qsizetype at, int width) {
  quint32 value = 0;
  for (int i = 0; i < width; ++i) {
    value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
  }
  return value;
}

}  // namespace

QString serverNameFromClientHello(const QByteArray& bytes) {
  // record: type 22, version(2), length(2); handshake: type 1, length(3), version(2), random(32)
  if (bytes.size() < 43 || static_cast<quint8>(bytes.at(0)) != 22 ||
      static_cast<quint8>(bytes.at(5)) != 1) {
    return {};
  }
  // Reading stops at the end of the first record or of the peeked bytes, whichever comes first.
  const qsizetype end = qMin<qsizetype>(bytes.size(), 5 + readBigEndian(bytes, 3, 2));
  qsizetype at = 5 + 4 + 2 + 32;
  // Steps over a field that starts with its own length: a session id of 32 bytes moves the
  // position by 33. False means that the field runs past the end.
  auto skip = [&](int lengthWidth) {
    if (at + lengthWidth > end) {
      return false;
    }
    at += lengthWidth + readBigEndian(bytes, at, lengthWidth);
    return at <= end;
  };
  if (!skip(1) || !skip(2) || !skip(1)) {  // session id, cipher suites, compression methods
    return {};
  }
  if (at + 2 > end) {
    return {};
  }
  const qsizetype extensionsEnd = qMin<qsizetype>(end, at + 2 + readBigEndian(bytes, at, 2));
  at += 2;
  while (at + 4 <= extensionsEnd) {
    const quint32 type = readBigEndian(bytes, at, 2);
    const quint32 length = readBigEndian(bytes, at + 2, 2);
    at += 4;
    if (at + length > static_cast<quint32>(extensionsEnd)) {
      return {};
    }
    // Type 0 is the server-name extension. Its five fixed bytes come before the name, so
    // "localhost" needs a length of at least 14.
    if (type == 0 && length >= 5) {
      // list length(2), name type(1), name length(2), name
      const quint32 nameLength = readBigEndian(bytes, at + 3, 2);
      if (5 + nameLength <= length) {
        return QString::fromLatin1(bytes.mid(at + 5, nameLength));
      }
      return {};
    }
    at += length;
  }
  return {};
}

StandinListener::StandinListener(QString name, std::optional<QSslConfiguration> tls,
                                 Handler handler, QObject* parent)
    : QTcpServer(parent), _name(std::move(name)), _tls(std::move(tls)),
      _handler(std::move(handler)) {}

void StandinListener::incomingConnection(qintptr descriptor) {
  if (!_tls) {
    auto* socket = new QTcpSocket();
    // A failed call leaves the descriptor with this method, which then has to close it.
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      ::close(static_cast<int>(descriptor));
      return;
    }
    new StandinHttpConnection(
        socket, [this](const StandinRequest& request) { return _handler(request, {}); }, this);
    return;
  }
  // Peek at the ClientHello without taking it off the socket, then hand the socket to TLS.
  auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
  // Shared, since the count must outlive this call and persist between activations.
  auto tries = std::make_shared<int>(0);
  connect(notifier, &QSocketNotifier::activated, this, [this, notifier, descriptor, tries] {
    QByteArray peek(16 * 1024, Qt::Uninitialized);
    const ssize_t got = ::recv(static_cast<int>(descriptor), peek.data(), peek.size(), MSG_PEEK);
    if (got <= 0) {
      notifier->setEnabled(false);
      notifier->deleteLater();
      ::close(static_cast<int>(descriptor));
      return;
    }
    peek.truncate(got);
    // The record header takes 5 bytes, so a record length of 512 is complete at 517. Peeked bytes
    // stay unread and the notifier fires again; after kMaxPeekTries the handshake starts with what
    // is there.
    const bool complete =
        got >= 5 && got >= 5 + static_cast<ssize_t>(readBigEndian(peek, 3, 2));
    if (!complete && ++*tries < kMaxPeekTries) {
      return;
    }
    // The notifier must be off before the TLS socket watches the same descriptor. Its deletion is
    // deferred because this runs inside its own signal.
    notifier->setEnabled(false);
    notifier->deleteLater();
    startTls(descriptor, serverNameFromClientHello(peek));
  });
}

void StandinListener::startTls(qintptr descriptor, const QString& serverName) {
  auto* socket = new QSslSocket();
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    ::close(static_cast<int>(descriptor));
    return;
  }
  socket->setSslConfiguration(*_tls);
  connect(socket, &QSslSocket::sslErrors, socket, [](const QList<QSslError>&) {});
  // Created before the handshake starts, so that its handlers are connected before the first
  // decrypted bytes arrive.
  new StandinHttpConnection(
      socket,
      [this, serverName](const StandinRequest& request) { return _handler(request, serverName); },
      this);
  socket->startServerEncryption();
}

}  // namespace vn::backend
