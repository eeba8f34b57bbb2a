#include "blufi_session.h"
#include "blufi_session_p.h"

#include "vn_logger.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringList>

#include <algorithm>
#include <coroutine>
#include <exception>

using namespace Qt::Literals::StringLiterals;
using vn::platform::BleConnectionState;

namespace {

struct PendingAwaiter {
  std::shared_ptr<_BlufiSession::Pending> pending;
  bool await_ready() const { return pending->done; }
  void await_suspend(std::coroutine_handle<> handle) { pending->waiter = handle; }
  void await_resume() const {}
};

QByteArray jsonValueText(const QJsonValue& value) {
  QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return text.mid(1, text.size() - 2);
}

QByteArray quoted(const QString& text) { return jsonValueText(QJsonValue(text)); }

}  // namespace

_BlufiSession::_BlufiSession(vn::platform::BleClient& client, vn::platform::BleDevice device, ErrorCallback onError,
                             ReadyCallback onReady)
    : _client(client), _device(std::move(device)), _onError(std::move(onError)), _onReady(std::move(onReady)) {}

_BlufiSession::~_BlufiSession() {
  unsubscribe();
  _prepared = false;
  failPending(u"blufi closed"_s);
}

QCoro::Task<void> _BlufiSession::connectAndPrepare(qint64 timeoutMs) {
  const QString id = _device.remoteId;
  if (_client.connectionState(id) != BleConnectionState::connected) {
    co_await _client.connectDevice(id, timeoutMs);
    const bool connected = co_await vn::platform::waitUntilConnected(_client, id, timeoutMs);
    if (!connected && _client.connectionState(id) != BleConnectionState::connected) {
      if (_onError) {
        _onError(-1, u"connection timeout"_s);
      }
      co_return;
    }
  }

  const QList<vn::platform::BleService> services = co_await _client.discoverServices(id);
  std::optional<vn::platform::BleCharacteristic> writeChar;
  std::optional<vn::platform::BleCharacteristic> notifyChar;
  QString serviceId;
  for (const auto& service : services) {
    for (const auto& characteristic : service.characteristics) {
      const QString uuid = characteristic.uuid.toLower();
      if (!writeChar && uuid.contains(u"ff01"_s)) {
        writeChar = characteristic;
        if (serviceId.isEmpty()) {
          serviceId = service.uuid.toLower();
        }
      } else if (!notifyChar && uuid.contains(u"ff02"_s)) {
        notifyChar = characteristic;
        if (serviceId.isEmpty()) {
          serviceId = service.uuid.toLower();
        }
      }
    }
  }
  if (!writeChar || !notifyChar) {
    for (const auto& service : services) {
      if (service.characteristics.size() >= 2) {
        if (!writeChar) {
          writeChar = service.characteristics.at(0);
        }
        if (!notifyChar) {
          notifyChar = service.characteristics.at(1);
        }
        if (serviceId.isEmpty()) {
          serviceId = service.uuid.toLower();
        }
        break;
      }
    }
  }
  if (!writeChar || !notifyChar || serviceId.isEmpty()) {
    if (_onReady) {
      _onReady(false, QString(), QString(), QString());
    }
    throw BlufiStateError("Blufi write/notify characteristics not found");
  }
  _serviceId = serviceId;
  _writeId = writeChar->uuid.toLower();
  _notifyId = notifyChar->uuid.toLower();
  _writeWithoutResponse = writeChar->canWriteWithoutResponse;

  try {
    const int wantedMtu = 512;
    co_await _client.requestMtu(id, wantedMtu);
  } catch (const std::exception&) {
    // A device that refuses a larger MTU keeps the one it has.
  }
  postPackageLimit = 20;
  if (const std::optional<int> mtu = _client.mtu(id)) {
    postPackageLimit = std::clamp(*mtu - 3, 20, 128);
    VnLogger::info(u"[bt_device_manager] [connectAndPrepare] mtu=%1 postPackageLimit=%2"_s.arg(*mtu).arg(postPackageLimit));
  }

  co_await _client.setNotify(id, _serviceId, _notifyId, true);
  unsubscribe();
  _notifySubscription = QObject::connect(&_client, &vn::platform::BleClient::notified, this,
                                         [this, id](const QString& remoteId, const QString& characteristic,
                                                    const QByteArray& value) {
                                           if (remoteId == id && characteristic.toLower() == _notifyId) {
                                             _onNotify(value);
                                           }
                                         });
  _notifyErrorSubscription = QObject::connect(&_client, &vn::platform::BleClient::notifyError, this,
                                              [this, id](const QString& remoteId, const QString&, const QString& error) {
                                                if (remoteId == id && _onError) {
                                                  _onError(9000, u"notify error: "_s + error);
                                                }
                                              });
  _prepared = true;
  if (_onReady) {
    _onReady(true, _serviceId, _writeId, _notifyId);
  }
}

void _BlufiSession::prepareForTest(const QString& serviceId, const QString& writeId, bool withoutResponse, int limit) {
  _serviceId = serviceId;
  _writeId = writeId;
  _writeWithoutResponse = withoutResponse;
  postPackageLimit = limit;
  _prepared = true;
}

QByteArray _BlufiSession::_buildPacket(const QByteArray& content, bool fragment, int sequence, int type) {
  QByteArray packet;
  packet.reserve(4 + content.size());
  packet.append(char(type & 0xFF));
  packet.append(char(fragment ? 0x10 : 0x00));
  packet.append(char(sequence & 0xFF));
  packet.append(char(content.size() & 0xFF));
  packet.append(content);
  return packet;
}

int _BlufiSession::_nextMsgId() { return _msgIdCounter++; }

QCoro::Task<void> _BlufiSession::_postRaw(int type, QByteArray content, bool fragment) {
  if (!_prepared || _writeId.isEmpty()) {
    throw BlufiStateError("blufi not prepared");
  }
  _sendSequence = (_sendSequence + 1) % 256;
  const QByteArray packet = _buildPacket(content, fragment, _sendSequence, type);
  const QString remoteId = _device.remoteId;
  const QString serviceId = _serviceId;
  const QString writeId = _writeId;
  co_await _client.write(remoteId, serviceId, writeId, packet, _writeWithoutResponse);
}

QCoro::Task<void> _BlufiSession::_post(QByteArray content) {
  if (!_prepared || _writeId.isEmpty()) {
    throw BlufiStateError("blufi not prepared");
  }
  if (content.isEmpty() || content.size() <= postPackageLimit - 4) {
    co_await _postRaw(kTypeCustomData, content, false);
    co_return;
  }
  const int pieceSize = postPackageLimit - 6;
  qsizetype offset = 0;
  while (offset < content.size()) {
    const QByteArray piece = content.mid(offset, pieceSize);
    const qsizetype remaining = content.size() - offset;
    offset += piece.size();
    if (offset < content.size()) {
      QByteArray payload;
      payload.append(char(remaining % 256));
      payload.append(char((remaining / 256) & 0xFF));
      payload.append(piece);
      co_await _postRaw(kTypeCustomData, payload, true);
      co_await vn::toolkit::sleepFor(kFragmentGapMs);
    } else {
      co_await _postRaw(kTypeCustomData, piece, false);
    }
  }
}

QByteArray _BlufiSession::requestText(const QString& function, int msgId, const BlufiParams& params) {
  QByteArray text = "{\"method\":\"request\",\"function\":" + quoted(function) + ",\"msg_id\":" + QByteArray::number(msgId) +
                    ",\"version\":\"0.0.1\"";
  if (!params.isEmpty()) {
    text += ",\"param\":{";
    for (qsizetype i = 0; i < params.size(); ++i) {
      if (i > 0) {
        text += ',';
      }
      text += quoted(params.at(i).first) + ':' + jsonValueText(params.at(i).second);
    }
    text += '}';
  }
  text += '}';
  return text;
}

QCoro::Task<BlufiCustomReply> _BlufiSession::requestCustom(QString function, BlufiParams params) {
  const int id = _nextMsgId();
  const QByteArray bytes = requestText(function, id, params);
  auto pending = std::make_shared<Pending>();
  _pendingRequests[id] = pending;
  co_await _post(bytes);

  auto timer = vn::toolkit::singleShot(kReplyTimeoutMs, [this, id, function, weak = std::weak_ptr<Pending>(pending)] {
    const auto held = weak.lock();
    if (!held || held->done) {
      return;
    }
    _pendingRequests.erase(id);
    VnLogger::error(u"[bt_device_manager] [requestCustom] functionName=%1 msgId=%2 TIMEOUT after 30s"_s.arg(function).arg(id));
    held->error = std::make_exception_ptr(BlufiTimeoutError(QString(u"custom "_s + function + u" timeout"_s).toStdString()));
    held->finish();
  });
  PendingAwaiter awaiter{pending};
  co_await awaiter;
  timer->cancel();
  if (pending->error) {
    std::rethrow_exception(pending->error);
  }
  if (!pending->reply) {
    throw BlufiStateError("blufi closed");
  }
  BlufiCustomReply reply = *pending->reply;
  co_return reply;
}

QList<int> _BlufiSession::pendingMessageIds() const {
  QList<int> ids;
  for (const auto& [id, pending] : _pendingRequests) {
    ids.append(id);
  }
  return ids;
}

void _BlufiSession::failPending(const QString& message) {
  auto requests = std::exchange(_pendingRequests, {});
  for (auto& [id, pending] : requests) {
    pending->error = std::make_exception_ptr(BlufiStateError(message.toStdString()));
    pending->finish();
  }
}

void _BlufiSession::unsubscribe() {
  QObject::disconnect(_notifySubscription);
  QObject::disconnect(_notifyErrorSubscription);
  _notifySubscription = {};
  _notifyErrorSubscription = {};
}

QCoro::Task<void> _BlufiSession::close() {
  unsubscribe();
  _prepared = false;
  failPending(u"blufi closed"_s);
  _partialPayload.reset();
  _partialType.reset();
  if (_flushTimer) {
    _flushTimer->cancel();
    _flushTimer.reset();
  }
  _recvQueue.clear();
  _firstArrival.reset();
  const QString remoteId = _device.remoteId;
  try {
    co_await _client.disconnectDevice(remoteId);
  } catch (const std::exception&) {
    // The link is gone either way.
  }
}
