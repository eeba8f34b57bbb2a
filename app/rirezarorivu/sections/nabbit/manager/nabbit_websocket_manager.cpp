#include "nabbit_websocket_manager.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkRequest>
#include <QtWebSockets/QWebSocket>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <exception>
#include <optional>

#include "default_trust.h"
#include "nabbit_exception.h"
#include "nabbit_process_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kLinkTag = u"[nabbit_websocket_manager] "_s;
constexpr qint64 kConnectTimeoutMs = 30000;
constexpr int kMaxRestarts = 10;

// A member in its text form; absent when missing or null.
std::optional<QString> textOf(const QJsonObject& message, const QString& key) {
  const QJsonValue value = message.value(key);
  if (value.isString()) return value.toString();
  if (value.isDouble()) {
    const double number = value.toDouble();
    if (number == static_cast<double>(static_cast<qint64>(number))) return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', 17);
  }
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return std::nullopt;
}

// One JSON value as compact text.
QByteArray jsonText(const QJsonValue& value) {
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

// The outgoing form: all four members, in the protocol's order, compact.
QByteArray encodeRaw(const QString& eventId, const QString& type, const QString& action, const QByteArray& payload) {
  return "{\"event_id\":" + jsonText(eventId) + ",\"type\":" + jsonText(type) + ",\"action\":" + jsonText(action) +
         ",\"payload\":" + payload + "}";
}

QByteArray encode(const QString& eventId, const QString& type, const QString& action, const QJsonObject& payload) {
  return encodeRaw(eventId, type, action, QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

// What a refused upgrade answered, from the socket's error text.
std::optional<int> upgradeStatus(const QString& errorText) {
  static const QRegularExpression status(u"status code: (\\d+)"_s);
  const QRegularExpressionMatch match = status.match(errorText);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toInt();
}

}  // namespace

QString toString(NabbitWebSocketState state) {
  switch (state) {
    case NabbitWebSocketState::disconnected:
      return u"disconnected"_s;
    case NabbitWebSocketState::connecting:
      return u"connecting"_s;
    case NabbitWebSocketState::connected:
      return u"connected"_s;
    case NabbitWebSocketState::error:
      return u"error"_s;
  }
  return {};
}

NabbitWebSocketManager::NabbitWebSocketManager(NabbitProcessManager& process) : _process(process) {}

NabbitWebSocketManager::~NabbitWebSocketManager() { dropSocket(); }

NabbitWebSocketManager& NabbitWebSocketManager::share() {
  static NabbitWebSocketManager* manager = new NabbitWebSocketManager(NabbitProcessManager::share());
  return *manager;
}

QString NabbitWebSocketManager::newMessageId() {
  return QString::number(QDateTime::currentMSecsSinceEpoch()) + u"-"_s +
         QString::number(QRandomGenerator::global()->bounded(quint64(4294967295)));
}

bool NabbitWebSocketManager::hasPendingTimer() const {
  return (_reconnectTimer && _reconnectTimer->isActive()) || (_connectTimer && _connectTimer->isActive());
}

void NabbitWebSocketManager::setState(NabbitWebSocketState state) {
  _state = state;
  Q_EMIT stateChanged(state);
}

void NabbitWebSocketManager::dropSocket() {
  ++_connection;
  if (!_socket) return;
  QWebSocket* socket = _socket;
  _socket.clear();
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

QCoro::Task<> NabbitWebSocketManager::connect(int port, QString token) {
  if (_state == NabbitWebSocketState::connecting || _state == NabbitWebSocketState::connected) co_return;
  setState(NabbitWebSocketState::connecting);
  const QString address = u"http://127.0.0.1:"_s + QString::number(port);
  VnLogger::debug(kLinkTag + u"[connect] Connecting to: "_s + address);
  startTimeoutTimer();

  dropSocket();
  const quint64 connection = _connection;
  // The socket copies the default TLS configuration as it is made.
  vn::http::awaitDefaultTrust();
  auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  _socket = socket;
  QNetworkRequest request(QUrl(u"ws://127.0.0.1:"_s + QString::number(port) + u"/"_s));
  // The token itself, no scheme word: the agent compares the header with its start's token.
  request.setRawHeader("authorization", token.toUtf8());

  // The attempt's end: connected, or an error (a refused upgrade names its status).
  QString failure;
  bool opened = false;
  {
    QObject waiter;
    bool ended = false;
    QObject::connect(socket, &QWebSocket::connected, &waiter, [&] {
      opened = true;
      ended = true;
    });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &waiter,
                     [&](QAbstractSocket::SocketError) {
                       failure = socket->errorString();
                       ended = true;
                     });
    QObject::connect(socket, &QWebSocket::disconnected, &waiter, [&] {
      if (failure.isEmpty()) failure = u"the connection closed during the upgrade"_s;
      ended = true;
    });
    // The socket may go (a disconnect() or the connect timer) while the attempt waits.
    QObject::connect(socket, &QObject::destroyed, &waiter, [&] {
      if (failure.isEmpty()) failure = u"the connection was closed"_s;
      ended = true;
    });
    socket->open(request);
    // Looked at from the event loop, never resumed inside the socket's own signal: the attempt's
    // end may delete the socket. Real time, not the program's clock: the socket's own pace.
    while (!ended) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
  }
  // Another connect, a disconnect() or the connect timer took over meanwhile.
  if (connection != _connection || _socket != socket) co_return;

  if (opened) {
    _restartCount = 0;
    cancelConnectTimer();
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this, connection](const QString& text) {
      if (connection == _connection) handleMessage(text);
    });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, connection, socket](QAbstractSocket::SocketError) {
                       if (connection != _connection) return;
                       VnLogger::debug(kLinkTag + u"[connect] WebSocket error: "_s + socket->errorString());
                       // The failed socket is let go, so its late end changes nothing.
                       dropSocket();
                       linkLost(socket->errorString());
                     });
    // The agent's end closed: the link is made again (an agent that ended is restarted by the
    // process manager, and the attempts read its new port and token), and the user is told.
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, connection] {
      if (connection != _connection) return;
      dropSocket();
      setState(NabbitWebSocketState::disconnected);
      linkLost(u"the agent closed the link"_s);
    });
    setState(NabbitWebSocketState::connected);
    co_return;
  }
  dropSocket();
  if (upgradeStatus(failure) == 401) {
    VnLogger::error(kLinkTag + u"[connect] WebSocket auth failed: "_s + QString::fromUtf8(NabbitWebSocketAuthException().what()));
    cancelConnectTimer();
    setState(NabbitWebSocketState::error);
    co_return;
  }
  if (const std::optional<int> status = upgradeStatus(failure)) {
    failure = u"WebSocket upgrade failed: "_s + QString::number(*status);
  }
  VnLogger::debug(kLinkTag + u"[connect] WebSocket connection failed: "_s + failure);
  handleConnectionError();
}

void NabbitWebSocketManager::linkLost(const QString& why) {
  VnLogger::warning(kLinkTag + u"[connect] Link lost, reconnecting: "_s + why);
  Q_EMIT lost();
  handleConnectionError();
}

void NabbitWebSocketManager::startTimeoutTimer() {
  cancelConnectTimer();
  _connectTimer = vn::toolkit::singleShot(kConnectTimeoutMs, [this] {
    if (_state == NabbitWebSocketState::connected) return;
    disconnect();
    handleConnectionError();
  });
}

void NabbitWebSocketManager::cancelConnectTimer() {
  if (_connectTimer) _connectTimer->cancel();
  _connectTimer.reset();
}

void NabbitWebSocketManager::handleConnectionError() {
  setState(NabbitWebSocketState::error);
  cancelConnectTimer();
  if (_restartCount >= kMaxRestarts) {
    // Given up: an agent the last restart brings up is not to stay either.
    _process.setRestartPending(false);
    QCoro::Task<> stopping = _process.stopNabbit();
    Q_UNUSED(stopping)
    return;
  }
  ++_restartCount;
  const bool restart = _restartCount % 5 == 0;
  VnLogger::debug(kLinkTag + u"[_handleConnectionError] Preparing "_s + (restart ? u"restart, "_s : QString()) +
                  u"reconnect attempt "_s + QString::number(_restartCount) + u"..."_s);
  scheduleReconnect(restart);
}

void NabbitWebSocketManager::scheduleReconnect(bool restart) {
  if (_reconnectTimer) _reconnectTimer->cancel();
  const qint64 delay = _restartCount <= 3 ? 1000 : 5000;
  _reconnectTimer = vn::toolkit::singleShot(delay, [this, restart] {
    QCoro::Task<> attempt = reconnect(restart);
    Q_UNUSED(attempt)
  });
}

QCoro::Task<> NabbitWebSocketManager::reconnect(bool restart) {
  try {
    // Only a running agent is restarted this way; one that ended is being restarted by its manager.
    if (restart && _process.isRunning()) {
      _process.setRestartPending(true);
      QCoro::Task<> stopping = _process.stopNabbit();
      co_await std::move(stopping);
    }
    const std::optional<NabbitInfo> info = _process.currentInfo();
    QCoro::Task<> connecting = info ? connect(info->wsPort, info->authToken) : connect(0, QString());
    co_await std::move(connecting);
  } catch (const std::exception& error) {
    VnLogger::debug(kLinkTag + u"[_scheduleReconnect] Restart failed: "_s + QString::fromUtf8(error.what()));
    handleConnectionError();
  }
}

void NabbitWebSocketManager::handleMessage(const QString& text) {
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
  if (!document.isObject()) {
    VnLogger::debug(kLinkTag + u"[_handleMessage] Message parsing failed: "_s +
                    (parseError.error != QJsonParseError::NoError ? parseError.errorString() : u"not a JSON object"_s));
    return;
  }
  const QJsonObject message = document.object();
  Q_EMIT messageReceived(message);
  const std::optional<QString> type = textOf(message, u"type"_s);
  const std::optional<QString> action = textOf(message, u"action"_s);
  const std::optional<QString> eventId = textOf(message, u"event_id"_s);
  const QJsonObject payload = message.value(u"payload"_s).toObject();
  if (type == u"request"_s && action && eventId) {
    if (const auto handler = _requestHandlers.constFind(*action); handler != _requestHandlers.cend()) {
      QCoro::Task<> answering = answerRequest(*eventId, *action, payload, *handler);
      Q_UNUSED(answering)
      return;
    }
  }
  if (type == u"event"_s && action) {
    if (const auto handler = _eventHandlers.constFind(*action); handler != _eventHandlers.cend()) {
      QCoro::Task<> running = runEvent(*action, payload, *handler);
      Q_UNUSED(running)
    }
  }
}

QCoro::Task<> NabbitWebSocketManager::answerRequest(QString eventId, QString action, QJsonObject payload,
                                                    RequestHandler handler) {
  QJsonObject result;
  try {
    QCoro::Task<QJsonObject> handling = handler(eventId, payload);
    result = co_await std::move(handling);
  } catch (const std::exception& error) {
    result = QJsonObject{{u"success"_s, false},
                         {u"error"_s, u"INTERNAL_ERROR"_s},
                         {u"message"_s, QString::fromUtf8(error.what())}};
  }
  if (_state == NabbitWebSocketState::connected && _socket) {
    _socket->sendTextMessage(QString::fromUtf8(encode(eventId, u"response"_s, action, result)));
  }
}

QCoro::Task<> NabbitWebSocketManager::runEvent(QString action, QJsonObject payload, EventHandler handler) {
  try {
    QCoro::Task<> handling = handler(payload);
    co_await std::move(handling);
  } catch (const std::exception& error) {
    VnLogger::error(kLinkTag + u"[_handleMessage] Event handling failed ["_s + action + u"]: "_s +
                    QString::fromUtf8(error.what()));
  }
}

void NabbitWebSocketManager::sendMessage(const QJsonObject& message) {
  if (_state != NabbitWebSocketState::connected || !_socket) return;
  _socket->sendTextMessage(QString::fromUtf8(encode(message.value(u"event_id"_s).toString(),
                                                    message.value(u"type"_s).toString(),
                                                    message.value(u"action"_s).toString(),
                                                    message.value(u"payload"_s).toObject())));
}

void NabbitWebSocketManager::sendRequest(const QString& action, const QJsonObject& payload) {
  sendMessage({{u"event_id"_s, newMessageId()}, {u"type"_s, u"request"_s}, {u"action"_s, action}, {u"payload"_s, payload}});
}

void NabbitWebSocketManager::sendOrderedRequest(const QString& action,
                                                const QList<std::pair<QString, QJsonValue>>& payload) {
  if (_state != NabbitWebSocketState::connected || !_socket) return;
  QByteArray members;
  for (const auto& [key, value] : payload) {
    if (!members.isEmpty()) members += ',';
    members += jsonText(key) + ':' + jsonText(value);
  }
  _socket->sendTextMessage(QString::fromUtf8(encodeRaw(newMessageId(), u"request"_s, action, '{' + members + '}')));
}

void NabbitWebSocketManager::sendEvent(const QString& action, const QJsonObject& payload) {
  sendMessage({{u"event_id"_s, newMessageId()}, {u"type"_s, u"event"_s}, {u"action"_s, action}, {u"payload"_s, payload}});
}

void NabbitWebSocketManager::registerRequestHandler(const QString& action, RequestHandler handler) {
  _requestHandlers.insert(action, std::move(handler));
}
void NabbitWebSocketManager::unregisterRequestHandler(const QString& action) { _requestHandlers.remove(action); }
void NabbitWebSocketManager::registerEventHandler(const QString& action, EventHandler handler) {
  _eventHandlers.insert(action, std::move(handler));
}
void NabbitWebSocketManager::unregisterEventHandler(const QString& action) { _eventHandlers.remove(action); }

void NabbitWebSocketManager::disconnect() {
  if (_reconnectTimer) _reconnectTimer->cancel();
  _reconnectTimer.reset();
  cancelConnectTimer();
  dropSocket();
  setState(NabbitWebSocketState::disconnected);
}

void NabbitWebSocketManager::dispose() { disconnect(); }
