#include "hardware_push_link.h"

#include <QtCore/QJsonDocument>
#include <QtNetwork/QLocalSocket>

#include <utility>

namespace vn::backend {

namespace {
// Lines kept while the control socket is not reachable; older ones are dropped first.
constexpr qsizetype kMaxPending = 256;
}  // namespace

HardwarePushLink::HardwarePushLink(QString socketPath, QObject* parent)
    : QObject(parent), _path(std::move(socketPath)) {}

HardwarePushLink::~HardwarePushLink() {
  if (_socket) _socket->abort();
}

void HardwarePushLink::send(const QJsonObject& command) {
  if (!enabled()) return;
  _pending.append(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
  while (_pending.size() > kMaxPending) _pending.removeFirst();
  connectIfNeeded();
  flush();
}

void HardwarePushLink::connectIfNeeded() {
  if (_socket && _socket->state() != QLocalSocket::UnconnectedState) return;
  if (!_socket) {
    _socket = new QLocalSocket(this);
    connect(_socket, &QLocalSocket::connected, this, &HardwarePushLink::flush);
    // The answers ({"ok":...}) are not needed; reading them keeps the buffer small.
    connect(_socket, &QLocalSocket::readyRead, this, [this] { _socket->readAll(); });
  }
  _socket->connectToServer(_path);
}

void HardwarePushLink::flush() {
  if (!_socket || _socket->state() != QLocalSocket::ConnectedState) return;
  for (const QByteArray& line : std::as_const(_pending)) _socket->write(line);
  _pending.clear();
  _socket->flush();
}

}  // namespace vn::backend
