#include "vn_web_socket.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QtEndian>
#include <QtNetwork/QSslSocket>

#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::ws::Frame;
using vn::ws::Opcode;

VnWebSocket::VnWebSocket(std::unique_ptr<QTcpSocket> socket, QByteArray leftover,
                         std::optional<vn::ws::DeflateParams> deflate)
    : _socket(std::move(socket)), _assembler(deflate) {
  _reader.append(leftover);
}

VnWebSocket::~VnWebSocket() {
  _pingTimer.reset();
  if (_socket) {
    _socket->disconnect(this);
    _socket->abort();
  }
}

void VnWebSocket::start() {
  _socket->setReadBufferSize(kReadChunkBytes);
  connect(_socket.get(), &QTcpSocket::readyRead, this, &VnWebSocket::onReadyRead);
  // What the peer sent before it closed is still handed out, slice by slice, before the end.
  connect(_socket.get(), &QTcpSocket::disconnected, this, [this] {
    _peerClosed = true;
    queueMore();
  });
  connect(_socket.get(), &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) return;  // disconnected follows
    fail(_socket->errorString());
  });
  if (_socket->state() != QAbstractSocket::ConnectedState) {
    finish();
    return;
  }
  queueMore();
}

void VnWebSocket::sendBinary(const QByteArray& message) {
  if (_state != open) return;
  queue(Frame{true, false, Opcode::binary, message});
}

bool VnWebSocket::queue(const Frame& frame) {
  qint64 waiting = _socket->bytesToWrite();
  if (const auto* ssl = qobject_cast<const QSslSocket*>(_socket.get())) waiting += ssl->encryptedBytesToWrite();
  const QByteArray bytes = vn::ws::encodeFrame(frame, true);
  if (waiting + bytes.size() > kMaxOutgoingBytes) {
    fail(u"peer does not read: over %1 bytes waiting to be sent"_s.arg(kMaxOutgoingBytes));
    return false;
  }
  _socket->write(bytes);
  return true;
}

void VnWebSocket::setPingInterval(int seconds) {
  _pingSeconds = seconds;
  _pingTimer.reset();
  _awaitingPong = false;
  if (seconds > 0) _pingTimer = vn::toolkit::periodic(qint64(seconds) * 1000, [this] { pingTick(); });
}

void VnWebSocket::pingTick() {
  if (_state != open) return;
  if (_awaitingPong) {
    fail(u"ping timeout: no pong within %1 s"_s.arg(_pingSeconds));
    return;
  }
  _awaitingPong = true;
  queue(Frame{true, false, Opcode::ping, {}});
}

void VnWebSocket::close() {
  if (_state >= closing) return;
  _state = closing;
  _pingTimer.reset();
  if (queue(Frame{true, false, Opcode::close, QByteArray("\x03\xe8", 2)})) _socket->disconnectFromHost();
}

void VnWebSocket::onReadyRead() {
  _moreQueued = false;
  if (!_socket || _state == closed) return;
  if (_discardInput) {
    _socket->readAll();
    if (_peerClosed) finish();
    return;
  }
  // One turn of the event loop handles a bounded slice; the rest waits in the socket (and, past
  // its read buffer, in the kernel), so a flood neither freezes the UI nor fills memory.
  QElapsedTimer slice;
  slice.start();
  try {
    for (;;) {
      if (_inflating) {
        if (!inflateSlice() || _state == closed) {
          if (_state == closed) return;
          queueMore();
          return;
        }
      } else if (auto frame = _reader.next()) {
        handleFrame(std::move(*frame));
        if (_state == closed) return;
      } else if (_socket->bytesAvailable() > 0) {
        _reader.append(_socket->read(kReadChunkBytes));
      } else {
        if (_peerClosed) finish();
        return;  // readyRead brings the next bytes
      }
      if (slice.elapsed() >= kSliceMs) {
        queueMore();
        return;
      }
    }
  } catch (const vn::ws::MessageTooBig& e) {
    closeTooBig(QString::fromUtf8(e.what()));
  } catch (const vn::ws::ProtocolError& e) {
    fail(QString::fromUtf8(e.what()));
  }
}

void VnWebSocket::queueMore() {
  if (_moreQueued) return;
  _moreQueued = true;
  QMetaObject::invokeMethod(this, &VnWebSocket::onReadyRead, Qt::QueuedConnection);
}

void VnWebSocket::handleFrame(Frame frame) {
  switch (frame.opcode) {
    case Opcode::ping:
      queue(Frame{true, false, Opcode::pong, frame.payload});
      return;
    case Opcode::pong:
      _awaitingPong = false;
      return;
    case Opcode::close:
      if (_state == open) {
        _state = closing;
        if (!queue(Frame{true, false, Opcode::close, frame.payload.left(2)})) return;
      }
      _socket->disconnectFromHost();
      return;
    case Opcode::continuation:
    case Opcode::text:
    case Opcode::binary:
      break;
  }
  std::optional<vn::ws::MessageAssembler::Assembled> whole = _assembler.addDeferred(std::move(frame));
  if (!whole) return;
  if (!whole->compressed) {
    Q_EMIT binaryMessage(whole->bytes);
    return;
  }
  _assembler.inflater()->begin(whole->bytes);
  _inflating = true;
  _dropping = false;
}

bool VnWebSocket::inflateSlice() {
  vn::ws::Inflater* inflater = _assembler.inflater();
  const qint64 now = vn::toolkit::monotonicMs();
  if (now - _budgetWindowStartMs >= 1000) {
    if (!_droppedThisWindow) _dropBurst = false;  // a whole second without a drop ends a burst
    _budgetWindowStartMs = now;
    _budgetUsed = 0;
    _droppedThisWindow = false;
  }
  const qint64 before = inflater->produced();
  bool done = false;
  try {
    done = inflater->step(kInflateSliceBytes, _assembler.maxMessage(), !_dropping);
  } catch (const vn::ws::ProtocolError&) {
    _inflating = false;
    throw;
  }
  _budgetUsed += inflater->produced() - before;
  if (!_dropping && _budgetUsed > kInflateBudgetBytesPerSecond) {
    _dropping = true;
    noteDrop();
    if (inflater->noContextTakeover()) {
      inflater->abandon();
      _inflating = false;
      return true;
    }
    (void)inflater->takeOutput();
  }
  if (!done) return false;
  _inflating = false;
  QByteArray message = inflater->takeOutput();
  if (!_dropping) Q_EMIT binaryMessage(message);
  return true;
}

void VnWebSocket::noteDrop() {
  _droppedThisWindow = true;
  if (_dropBurst) return;
  _dropBurst = true;
  VnLogger::error(u"[vn_web_socket] [onReadyRead] compressed messages past the inflation budget of %1 bytes per second are dropped"_s
                      .arg(kInflateBudgetBytesPerSecond));
}

void VnWebSocket::closeTooBig(const QString& reason) {
  VnLogger::error(u"[vn_web_socket] [onReadyRead] "_s + reason + u", closing with 1009"_s);
  _assembler.reset();
  _inflating = false;
  _reader.clear();
  _discardInput = true;
  if (_state == open) {
    _state = closing;
    _pingTimer.reset();
    QByteArray status(2, Qt::Uninitialized);
    qToBigEndian<quint16>(vn::ws::kCloseMessageTooBig, status.data());
    if (!queue(Frame{true, false, Opcode::close, status})) return;
  }
  if (_peerClosed) {
    finish();
    return;
  }
  _socket->disconnectFromHost();
}

void VnWebSocket::fail(const QString& error) {
  if (_state == closed) return;
  Q_EMIT errorOccurred(error);
  _socket->abort();
  finish();
}

void VnWebSocket::finish() {
  _state = closed;
  _pingTimer.reset();
  if (_doneSent) return;
  _doneSent = true;
  Q_EMIT done();
}
