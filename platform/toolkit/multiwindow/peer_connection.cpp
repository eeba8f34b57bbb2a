/*
 * Cuts a local socket's byte stream into envelopes and turns reply envelopes into results a
 * coroutine can wait for. Incoming bytes collect in _reader, and complete envelopes leave through
 * frameReceived while the connection is open. On the answering side replyOf packs a handler's
 * outcome; on the asking side settleFromEnvelope unpacks it into a PendingReply, which wakes
 * wait().
 */
#include "peer_connection.h"

#include <QtNetwork/QLocalSocket>

#include <qcoro/qcorosignal.h>

#include <sys/socket.h>

#include "multi_window.h"
#include "window_envelope.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

qint64 peerUid(qintptr socketDescriptor) {
  struct ucred credentials {};
  socklen_t length = sizeof(credentials);
  if (socketDescriptor < 0 ||
      ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
    return -1;
  }
  // Widening the unsigned uid to 64 bits keeps it apart from the -1 of failure.
  return qint64(credentials.uid);
}

qint64 peerPid(qintptr socketDescriptor) {
  struct ucred credentials {};
  socklen_t length = sizeof(credentials);
  if (socketDescriptor < 0 ||
      ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
    return -1;
  }
  return credentials.pid > 0 ? qint64(credentials.pid) : -1;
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
  // Drops the envelope silently, so a caller expecting a reply must learn of the loss through
  // closed.
  if (!isOpen()) return;
  _socket->write(encodeCborFrame(envelope));
}

void PeerConnection::setFrameLimit(qsizetype maxFrameBytes) {
  // A limit of 65536 gives the socket a 65540-byte buffer; kMaxFrameBytes or more gives 0, which
  // Qt takes as unlimited.
  _reader.setMaxFrameBytes(maxFrameBytes);
  // The length prefix comes first, so a frame over a small limit is refused after its first
  // bytes; an admitted window's socket buffers as before.
  _socket->setReadBufferSize(maxFrameBytes < CborFrameReader::kMaxFrameBytes ? maxFrameBytes + 4 : 0);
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
  // A frameReceived slot may delete or abort this connection; guard is tested first so that
  // isOpen() is not called on a deleted object.
  while (guard && isOpen()) {
    const EnvelopeRead read = readEnvelope(_reader);
    switch (read.status) {
      case EnvelopeRead::Status::incomplete:
        return;
      case EnvelopeRead::Status::broken:
        qWarning().noquote() << u"[peer_connection] [onReadyRead] dropping connection: "_s + read.reason;
        abort();
        return;
      case EnvelopeRead::Status::refused:
        qWarning().noquote() << u"[peer_connection] [onReadyRead] refused a frame from "_s +
                                    (_windowId < 0 ? u"a peer not yet admitted"_s
                                                   : u"window "_s + QString::number(_windowId)) +
                                    u": "_s + read.reason;
        break;
      case EnvelopeRead::Status::envelope:
        Q_EMIT frameReceived(read.envelope);
        break;
    }
  }
}

void PendingReply::resolve(const QCborValue& value) {
  // The first outcome wins: a later one neither changes the result nor emits done again.
  if (_done) return;
  _done = true;
  _value = value;
  Q_EMIT done();
}

void PendingReply::fail(const QString& error) {
  if (_done) return;
  _done = true;
  // wait() recognises a failure by a non-empty _error, so an empty text would pass as success.
  _error = error.isEmpty() ? u"failed"_s : error;
  Q_EMIT done();
}

void PendingReply::failAnswer(const QString& message) {
  if (_done) return;
  _done = true;
  _isAnswer = true;
  _error = message;
  Q_EMIT done();
}

QCoro::Task<QCborValue> PendingReply::wait(std::shared_ptr<PendingReply> reply) {
  // A reply already settled will not emit done again, so waiting for the signal would hang.
  if (!reply->_done) co_await qCoro(reply.get(), &PendingReply::done);
  // Tested before _error, which an error answer fills too, and by flag because its message may be
  // empty.
  if (reply->_isAnswer) throw WindowAnswerError(reply->_error);
  if (!reply->_error.isEmpty()) throw MultiWindowError(reply->_error);
  co_return reply->_value;
}

QCoro::Task<QCborMap> replyOf(QCborMap reply, std::function<QCoro::Task<QCborValue>()> run) {
  try {
    reply.insert(u"v"_s, co_await run());
  } catch (const WindowAnswerError& answer) {
    reply.insert(u"x"_s, answer.message());
  } catch (const std::exception& error) {
    reply.insert(u"e"_s, QString::fromUtf8(error.what()));
  }
  co_return reply;
}

void settleFromEnvelope(PendingReply& reply, const QCborMap& envelope) {
  // "e" outranks "x", and both outrank "v". A non-string "e" reads as empty and becomes "failed";
  // an envelope with none of the three resolves to an undefined value.
  if (envelope.contains(u"e"_s)) {
    reply.fail(envelope.value(u"e"_s).toString());
  } else if (envelope.contains(u"x"_s)) {
    const QCborValue message = envelope.value(u"x"_s);
    reply.failAnswer(message.isString() ? message.toString() : QString());
  } else {
    reply.resolve(envelope.value(u"v"_s));
  }
}

}  // namespace vn::toolkit
