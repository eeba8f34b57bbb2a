#include "vn_web_socket_mgr.h"

#include <QtCore/QTimer>

#include "push_environment.h"
#include "vn_logger.h"
#include "vn_web_socket.h"
#include "vn_web_socket_request_mgr.h"
#include "web_socket_connect_helper.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMaxRetries = 100;
constexpr qint64 kHeartbeatMs = 30'000;
constexpr qint64 kLoginErrorCode = 16408581;

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

}  // namespace

VNWebSocketMgr& VNWebSocketMgr::share() {
  static VNWebSocketMgr instance;
  return instance;
}

VNWebSocketMgr::VNWebSocketMgr()
    : _dispatchHandle(std::make_shared<WebSocketDispatchHandle>()), _alive(std::make_shared<bool>(true)) {}

VNWebSocketMgr::~VNWebSocketMgr() {
  *_alive = false;
  _dispatchHandle->setSessionSink(nullptr);
}

bool VNWebSocketMgr::isConnect() const {
  return _socket && _socket->readyState() == VnWebSocket::open && !_isLinkFailed;
}

QCoro::Task<> VNWebSocketMgr::loginSuccess() {
  _isSignedOut = false;
  _doBindTerminal();
  co_return;
}

QCoro::Task<> VNWebSocketMgr::bindSuccess(QString remoteId) {
  _bindTerminal(remoteId);
  co_return;
}

QCoro::Task<> VNWebSocketMgr::_doBindTerminal() {
  auto bind = _bindTerminal();
  const bool bound = co_await bind;
  if (_isSignedOut) co_return;
  if (bound) {
    _retryCount = 0;
    _hasRetriedAtOnce = false;
    auto connect = connectWebSocketNormal();
    co_await connect;
  } else {
    _retryBindTerminal();
  }
}

QCoro::Task<bool> VNWebSocketMgr::_bindTerminal(QString remoteId) {
  if (!remoteId.isEmpty()) {
    if (remoteId == u"-1" || remoteId == _remoteId) co_return false;
    _remoteId = remoteId;
  }
  if (_isSignedOut) co_return false;
  auto idTask = WSStore::getClientId();
  auto nameTask = PushEnvironment::current().deviceName();
  const std::optional<QString> clientId = co_await idTask;
  QString pcName = u"client"_s;
  try {
    const std::optional<QString> name = co_await nameTask;
    if (name && !name->isEmpty()) pcName = *name;
  } catch (const std::exception&) {
  }
  VnLogger::info(u"[vn_websocket_mgr] [_bindTerminal] clientId"_s);
  if (!clientId || clientId->isEmpty()) co_return false;
  auto post = VNWebSocketRequestMgr::share().postBindTerminal(pcName, *clientId, _remoteId);
  const bool result = co_await post;
  VnLogger::info(u"[vn_websocket_mgr] [_bindTerminal] websocket terminal binding operation completed with result: "_s +
                 boolText(result));
  co_return result;
}

void VNWebSocketMgr::_retryBindTerminal() {
  if (_isSignedOut || _retryCount >= kMaxRetries) return;
  ++_retryCount;
  _bindRetryTimer = vn::toolkit::singleShot(qint64(_retryCount) * 1000, [this] { _doBindTerminal(); });
}

QCoro::Task<bool> VNWebSocketMgr::_useCacheWss(QString name) {
  auto reuse = WebSocketConnectHelper::share().reUseWebsSocketAddress(name);
  const bool usable = co_await reuse;
  co_return usable && !_retry.isAuthFailed && !_isLoginError && !_isCacheFailed;
}

void VNWebSocketMgr::_retryWithoutNecessaryInfo() {
  _isConnecting = false;
  if (_retryCount++ >= kMaxRetries) return;
  // One try at once; should it fail the same way, the back-off spaces the next ones, or a stored
  // target and an incomplete fresh one would take turns with no pause at all.
  if (!_retryAtOnce()) _scheduleReconnect();
}

// Runs the one immediate try of a failure in a row, from the event loop: run in place, attempts
// whose answers come at once would nest one in another without end. False when that try is spent.
bool VNWebSocketMgr::_retryAtOnce() {
  if (_hasRetriedAtOnce || _isStopped) return false;
  _hasRetriedAtOnce = true;
  const quint64 generation = _stopGeneration;
  const std::weak_ptr<bool> alive = _alive;
  QTimer::singleShot(0, [this, generation, alive] {
    const std::shared_ptr<bool> living = alive.lock();
    if (living && *living && _stopGeneration == generation) _reConnectWebSocket();
  });
  return true;
}

QCoro::Task<> VNWebSocketMgr::connectWebSocketNormal() {
  VnLogger::info(u"[vn_websocket_mgr] [connectWebSocketNormal] starting websocket connection process"_s);
  if (_isConnecting || isConnect()) co_return;
  _isConnecting = true;
  _isStopped = false;
  const quint64 generation = _stopGeneration;
  auto alive = _alive;
  const auto stale = [this, generation, alive] { return !*alive || _stopGeneration != generation; };
  try {
    auto nameTask = PushEnvironment::current().finalLoginAccName();
    const QString name = (co_await nameTask).value_or(QString());
    if (stale()) co_return;
    auto cacheTask = _useCacheWss(name);
    _isUsingCache = co_await cacheTask;
    if (stale()) co_return;
    _isLoginError = false;
    VnLogger::info(u"[vn_websocket_mgr] [connectWebSocketNormal] using cached wss endpoint: "_s + boolText(_isUsingCache));
    auto infoTask = WebSocketConnectHelper::share().getClientInfo();
    const std::optional<ClientInfo> info = co_await infoTask;
    if (stale()) co_return;
    if (!info || info->clientId.isEmpty() || info->secret.isEmpty()) {
      _retryWithoutNecessaryInfo();
      co_return;
    }
    std::optional<WSSLoginInfo> target;
    if (_isUsingCache) {
      auto local = WebSocketConnectHelper::share().localWssLoginInfo(name);
      target = co_await local;
    } else {
      auto fresh = WebSocketConnectHelper::share().getWssLoginInfo(name, info->clientId, info->secret);
      target = co_await fresh;
    }
    if (stale()) co_return;
    if (target && target->clientAuth && target->clientAuth->clientId.value_or(QString()).isEmpty())
      target->clientAuth->clientId = info->clientId;
    if (_isUsingCache) {
      auto open = connectWebSocket(target.value_or(WSSLoginInfo{}));
      co_await open;
    } else {
      _isCacheFailed = false;
      const bool complete = target && target->endpoint && !target->endpoint->isEmpty() && target->clientAuth &&
                            !target->clientAuth->auth.value_or(QString()).isEmpty() &&
                            !target->clientAuth->clientId.value_or(QString()).isEmpty();
      if (complete) {
        _hasFetchedTarget = true;
        auto open = connectWebSocket(*target);
        co_await open;
      } else {
        _retryWithoutNecessaryInfo();
      }
    }
  } catch (const std::exception& e) {
    if (!*alive) co_return;
    _isConnecting = false;
    VnLogger::info(u"[vn_websocket_mgr] [connectWebSocketNormal]  error "_s + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> VNWebSocketMgr::connectWebSocket(WSSLoginInfo target) {
  const ClientAuth auth = target.clientAuth.value_or(ClientAuth{});
  WsHeaders headers{{"User-Agent", PushEnvironment::current().userAgent().toUtf8()},
                    {"EX-Clientid", auth.clientId.value_or(QString()).toUtf8()},
                    {"EX-Client-Auth", auth.auth.value_or(QString()).toUtf8()}};
  _isLinkFailed = false;
  const quint64 generation = _stopGeneration;
  auto alive = _alive;
  try {
    auto handshake = _client.connectVnWebSocket(target.endpoint.value_or(QString()), headers);
    std::unique_ptr<VnWebSocket> socket = co_await handshake;
    if (!*alive) co_return;
    if (_stopGeneration != generation || _isStopped) {
      // Signed out while the handshake ran: this socket must not outlive the stop.
      VnLogger::info(u"[vn_websocket_mgr] [connectWebSocket] channel stopped during the handshake, closing the socket"_s);
      socket->close();
      socket.release()->deleteLater();
      co_return;
    }
    if (_socket) _socket.release()->deleteLater();
    _socket = std::move(socket);
    VnWebSocket* raw = _socket.get();
    QObject::connect(raw, &VnWebSocket::binaryMessage, raw, [this, raw](const QByteArray& m) {
      if (_socket.get() == raw) _dataHandler(m);
    });
    QObject::connect(raw, &VnWebSocket::errorOccurred, raw, [this, raw](const QString& e) {
      if (_socket.get() == raw) _errorHandler(e);
    });
    QObject::connect(raw, &VnWebSocket::done, raw, [this, raw] {
      if (_socket.get() == raw) _doneHandler();
    });
    raw->start();
    // Counted across the stored and the fresh target until a link is up: reset at each attempt,
    // the cap would never end a stored target and a fresh one failing in turn.
    _retryCount = 0;
    _hasRetriedAtOnce = false;
    _dispatchHandle->setSessionSink(this);
    VnLogger::info(u"[vn_websocket_mgr] [connectWebSocket] webSocket connected successfully"_s);
    _startHeartbeatCheck();
    _listenNetworkChange();
  } catch (const std::exception& e) {
    if (!*alive) co_return;
    VnLogger::error(u"[vn_websocket_mgr] [connectWebSocket] failed to connect websocket: "_s + QString::fromUtf8(e.what()));
    _handleConnectFail();
  }
}

void VNWebSocketMgr::_handleConnectFail() {
  _isLinkFailed = true;
  _isConnecting = false;
  const bool storedTargetFailed = _isUsingCache;
  if (_isUsingCache) {
    _isCacheFailed = true;
    ++_retryCount;
  }
  const std::optional<WsHandshakeResponse> response = _client.lastResponse();
  _retry.handleWebSocketConnectFail(response);
  // An address stored by an earlier run that fails says nothing about the server (a restarted
  // one listens elsewhere): the fresh address is asked for at once instead of after the back-off,
  // unless the server asked us to wait. Later failures in this run follow the schedule.
  const int status = response ? response->statusCode : 0;
  const bool serverBusy = status == 429 || status == 500 || status == 503 || status == 504;
  if (storedTargetFailed && !_hasFetchedTarget && !serverBusy && _retryCount <= kMaxRetries && _retryAtOnce()) {
    VnLogger::error(u"[vn_websocket_mgr] [_handleConnectFail] websocket connection failed on the stored address, asking for a fresh one now"_s);
    return;
  }
  _scheduleReconnect();
  VnLogger::error(u"[vn_websocket_mgr] [_handleConnectFail] websocket connection failed, scheduling reconnect"_s);
}

void VNWebSocketMgr::_dataHandler(const QByteArray& message) {
  _isConnecting = false;
  try {
    _dispatchHandle->handleMessage(message);
  } catch (const std::exception& e) {
    // A frame that does not decode is dropped; the link stays up.
    VnLogger::error(u"[vn_websocket_mgr] [_dataHandler] dropped a push frame: "_s + QString::fromUtf8(e.what()));
  }
  _updateConnectionState(WebSocketConnectionState::connected);
}

void VNWebSocketMgr::_doneHandler() {
  VnLogger::info(u"[vn_websocket_mgr] [_doneHandler] websocket connection closed"_s);
  if (_isStopped) return;
  _isLinkFailed = true;
  _isConnecting = false;
  _scheduleReconnect();
}

void VNWebSocketMgr::_errorHandler(const QString& error) {
  VnLogger::error(u"[vn_websocket_mgr] [_errorHandler] websocket error: "_s + error + u", trace: "_s);
  _doneHandler();
}

void VNWebSocketMgr::_scheduleReconnect() {
  if (_isStopped || isConnect() || (_reconnectTimer && _reconnectTimer->isActive())) return;
  const int seconds = _retry.getRetryConnectTime();
  _reconnectTimer = vn::toolkit::singleShot(qint64(seconds) * 1000, [this] { _reConnectWebSocket(); });
  VnLogger::info(u"[vn_websocket_mgr] [_scheduleReconnect] websocket attempting to reconnect. retry count: %1, retry interval: %2 s"_s
                     .arg(_retryCount).arg(seconds));
}

void VNWebSocketMgr::_reConnectWebSocket() {
  VnLogger::info(u"[vn_websocket_mgr] [_reConnectWebSocket] websocket attempting to reconnect..."_s);
  if (_isStopped) {
    _updateConnectionState(WebSocketConnectionState::disconnected);
    return;
  }
  if (isConnect()) return;
  _updateConnectionState(WebSocketConnectionState::reconnecting);
  connectWebSocketNormal();
}

void VNWebSocketMgr::brokerSession(const QString& sessionId, qint64 ttl) {
  VnLogger::info(u"[vn_websocket_mgr] [brokerSession] websocket session response: sessionId=%1, pingInterval=%2"_s
                     .arg(sessionId).arg(ttl));
  _sessionId = sessionId;
  _handlePingInterval(ttl);
}

void VNWebSocketMgr::_handlePingInterval(qint64 ttl) {
  if (!_socket || ttl <= 0) return;
  int seconds = static_cast<int>(double(ttl) / 1000.0 * 0.9);
  if (seconds < 5) seconds = 5;
  _socket->setPingInterval(seconds);
}

void VNWebSocketMgr::loginError(qint64, qint64 code, const QString&) {
  _isLoginError = code == kLoginErrorCode;
  if (_isLoginError && !_isStopped) connectWebSocketNormal();
}

void VNWebSocketMgr::_startHeartbeatCheck() {
  _heartbeatTimer = vn::toolkit::periodic(kHeartbeatMs, [this] {
    if (isConnect()) {
      VnLogger::debug(u"[vn_websocket_mgr] [_startHeartbeatCheck] websocket heartbeat check: websocket is alive."_s);
    } else {
      VnLogger::info(u"[vn_websocket_mgr] [_startHeartbeatCheck] websocket heartbeat check failed, websocket not connected."_s);
      _scheduleReconnect();
    }
  });
}

void VNWebSocketMgr::_listenNetworkChange() {
  _networkSubscription.reset();
  _networkSubscription =
      PushEnvironment::current().subscribeConnectivity([this](const QString& kind) { _onNetworkChange(kind); });
}

void VNWebSocketMgr::_onNetworkChange(const QString& kind) {
  VnLogger::info(u"[vn_websocket_mgr] [_listenNetworkChange] websocket network changed: "_s + kind);
  if (kind == u"none") {
    if (isConnect()) {
      _isLinkFailed = true;
      _updateConnectionState(WebSocketConnectionState::disconnected);
    }
    return;
  }
  if (!isConnect()) {
    VnLogger::info(u"[vn_websocket_mgr] [_listenNetworkChange] websocket network restored, attempting websocket reconnect..."_s);
    _scheduleReconnect();
  }
}

QCoro::Task<> VNWebSocketMgr::logout() {
  _isSignedOut = true;
  _remoteId.clear();
  _retryCount = 0;
  _hasRetriedAtOnce = false;
  disconnect();
  auto unbind = _unBindTerminal();
  co_await unbind;
}

void VNWebSocketMgr::disconnect() {
  _isStopped = true;
  ++_stopGeneration;
  _reconnectTimer.reset();
  _bindRetryTimer.reset();
  if (_socket) _socket->close();
  WebSocketConnectHelper::share().clear();
  _heartbeatTimer.reset();
  _networkSubscription.reset();
  _isConnecting = false;
  _updateConnectionState(WebSocketConnectionState::disconnected);
  VnLogger::info(u"[vn_websocket_mgr] [disconnect] websocket disconnected by peer"_s);
}

QCoro::Task<> VNWebSocketMgr::_unBindTerminal() {
  auto idTask = WSStore::getClientId();
  const std::optional<QString> clientId = co_await idTask;
  if (!clientId) co_return;
  auto post = VNWebSocketRequestMgr::share().postUnbindTerminal();
  const bool result = co_await post;
  WebSocketConnectHelper::share().removeWssLoginInfo();
  VnLogger::info(u"[vn_websocket_mgr] [_unBindTerminal] websocket unbindTerminal result "_s + boolText(result));
}

void VNWebSocketMgr::sendMessage(const QByteArray& frame, const MessageInfo& info, qint64 serialNumber) {
  if (_socket) _socket->sendBinary(frame);
  _dispatchHandle->saveMessageInfo(serialNumber, info);
}

void VNWebSocketMgr::setConnectionStateListener(std::shared_ptr<IWebSocketConnectionStateListener> listener) {
  if (listener && !_stateListeners.contains(listener)) _stateListeners.append(std::move(listener));
}

void VNWebSocketMgr::removeConnectionStateListener(const std::shared_ptr<IWebSocketConnectionStateListener>& listener) {
  _stateListeners.removeAll(listener);
}

void VNWebSocketMgr::_updateConnectionState(WebSocketConnectionState state) {
  if (state == _connectionState) return;
  _connectionState = state;
  const auto listeners = _stateListeners;
  for (const auto& l : listeners) l->onConnectionStateChanged(state);
}
