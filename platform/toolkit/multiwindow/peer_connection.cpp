#include "peer_connection.h"

#include <QtNetwork/QLocalSocket>

#include <qcoro/qcorosignal.h>

#include <sys/socket.h>

#include "multi_window.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

qint64 peerUid(qintptr socketDescriptor) {
  struct ucred credentials {};
  socklen_t length = sizeof(credentials);
  if (socketDescriptor < 0 ||
      ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
    return -1;
  }
  return qint64(credentials.uid);
}

PeerConnection::PeerConnection(QLocalSocket* socket, QObject* parent)
    : QObject(parent), _socket(socket) {
  _socket->setParent(this);
  connect(_socket, &QLocalSocket::readyRead, this, &PeerConnection::onReadyRead);
  connect(_socket, &QLocalSocket::disconnected, this, [this] {
    if (!_closedSent) {
      _closedSent = true;
      Q_EMIT closed();
    }
  });
  if (_socket->bytesAvailable() > 0) onReadyRead();
}

PeerConnection::~PeerConnection() = default;

bool PeerConnection::isOpen() const {
  return _socket->state() == QLocalSocket::ConnectedState && !_closedSent;
}

void PeerConnection::send(const QCborMap& envelope) {
  if (!isOpen()) return;
  _socket->write(encodeCborFrame(envelope));
}

void PeerConnection::abort() {
  _socket->abort();
  if (!_closedSent) {
    _closedSent = true;
    Q_EMIT closed();
  }
}

void PeerConnection::onReadyRead() {
  _reader.append(_socket->readAll());
  QPointer<PeerConnection> guard(this);
  while (guard && isOpen()) {
    std::optional<QCborValue> value = _reader.next();
    if (!value) {
      if (_reader.failed()) {
        qWarning().noquote() << u"[peer_connection] [onReadyRead] dropping connection: "_s +
                                    _reader.error();
        abort();
      }
      return;
    }
    if (!value->isMap() || !value->toMap().value(u"k"_s).isString()) {
      qWarning().noquote() << u"[peer_connection] [onReadyRead] dropping connection: not an envelope"_s;
      abort();
      return;
    }
    Q_EMIT frameReceived(value->toMap());
  }
}

void PendingReply::resolve(const QCborValue& value) {
  if (_done) return;
  _done = true;
  _value = value;
  Q_EMIT done();
}

void PendingReply::fail(const QString& error) {
  if (_done) return;
  _done = true;
  _error = error.isEmpty() ? u"failed"_s : error;
  Q_EMIT done();
}

QCoro::Task<QCborValue> PendingReply::wait(std::shared_ptr<PendingReply> reply) {
  if (!reply->_done) co_await qCoro(reply.get(), &PendingReply::done);
  if (!reply->_error.isEmpty()) throw MultiWindowError(reply->_error);
  co_return reply->_value;
}

}  // namespace vn::toolkit
