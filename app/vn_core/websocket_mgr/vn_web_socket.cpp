#include "vn_web_socket.h"

#include <QtCore/QtEndian>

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
  connect(_socket.get(), &QTcpSocket::readyRead, this, &VnWebSocket::onReadyRead);
  connect(_socket.get(), &QTcpSocket::disconnected, this, &VnWebSocket::finish);
  connect(_socket.get(), &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) return;  // disconnected follows
    fail(_socket->errorString());
  });
  if (_socket->state() != QAbstractSocket::ConnectedState) {
    finish();
    return;
  }
  QMetaObject::invokeMethod(this, &VnWebSocket::onReadyRead, Qt::QueuedConnection);
}

void VnWebSocket::sendBinary(const QByteArray& message) {
  if (_state != open) return;
  _socket->write(vn::ws::encodeFrame(Frame{true, false, Opcode::binary, message}, true));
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
  _socket->write(vn::ws::encodeFrame(Frame{true, false, Opcode::ping, {}}, true));
}

void VnWebSocket::close() {
  if (_state >= closing) return;
  _state = closing;
  _pingTimer.reset();
  _socket->write(vn::ws::encodeFrame(Frame{true, false, Opcode::close, QByteArray("\x03\xe8", 2)}, true));
  _socket->disconnectFromHost();
}

void VnWebSocket::onReadyRead() {
  if (!_socket || _state == closed) return;
  if (_discardInput) {
    _socket->readAll();
    return;
  }
  _reader.append(_socket->readAll());
  try {
    while (auto frame = _reader.next()) {
      handleFrame(std::move(*frame));
      if (_state == closed) return;
    }
  } catch (const vn::ws::MessageTooBig& e) {
    closeTooBig(QString::fromUtf8(e.what()));
  } catch (const vn::ws::ProtocolError& e) {
    fail(QString::fromUtf8(e.what()));
  }
}

void VnWebSocket::handleFrame(Frame frame) {
  switch (frame.opcode) {
    case Opcode::ping:
      _socket->write(vn::ws::encodeFrame(Frame{true, false, Opcode::pong, frame.payload}, true));
      return;
    case Opcode::pong:
      _awaitingPong = false;
      return;
    case Opcode::close:
      if (_state == open) {
        _state = closing;
        _socket->write(vn::ws::encodeFrame(Frame{true, false, Opcode::close, frame.payload.left(2)}, true));
      }
      _socket->disconnectFromHost();
      return;
    case Opcode::continuation:
    case Opcode::text:
    case Opcode::binary:
      break;
  }
  if (auto message = _assembler.add(std::move(frame))) Q_EMIT binaryMessage(*message);
}

void VnWebSocket::closeTooBig(const QString& reason) {
  VnLogger::error(u"[vn_web_socket] [onReadyRead] "_s + reason + u", closing with 1009"_s);
  _assembler.reset();
  _reader.clear();
  _discardInput = true;
  if (_state == open) {
    _state = closing;
    _pingTimer.reset();
    QByteArray status(2, Qt::Uninitialized);
    qToBigEndian<quint16>(vn::ws::kCloseMessageTooBig, status.data());
    _socket->write(vn::ws::encodeFrame(Frame{true, false, Opcode::close, status}, true));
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
