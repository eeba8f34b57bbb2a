#include "web_socket_connect_helper.h"

#include <qcoro/qcorotimer.h>

#include "time_source.h"
#include "vn_logger.h"
#include "vn_web_socket_request_mgr.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;

WebSocketConnectHelper& WebSocketConnectHelper::share() {
  static WebSocketConnectHelper instance;
  return instance;
}

qint64 WebSocketConnectHelper::currentSecond() { return vn::toolkit::nowMs() / 1000; }

QCoro::Task<std::optional<ClientInfo>> WebSocketConnectHelper::getClientInfo() {
  auto local = _localClientInfo();
  std::optional<ClientInfo> info = co_await local;
  if (info || WSStore::localServiceMode()) co_return info;
  auto requested = getClientInfoWithRequest();
  co_return co_await requested;
}

QCoro::Task<std::optional<ClientInfo>> WebSocketConnectHelper::_localClientInfo() {
  if (_clientInfo) {
    const std::optional<ClientInfo> cached = _clientInfo;
    co_return cached;
  }
  auto idTask = WSStore::getClientId();
  const std::optional<QString> clientId = co_await idTask;
  auto secretTask = WSStore::getSecret();
  const std::optional<QString> secret = co_await secretTask;
  VnLogger::debug(u"[ws_connect_helper] [_localClientInfo] clientId "_s + clientId.value_or(QString()));
  if (clientId && !clientId->isEmpty() && secret && !secret->isEmpty()) _clientInfo = ClientInfo{*clientId, *secret};
  const std::optional<ClientInfo> result = _clientInfo;
  co_return result;
}

QCoro::Task<std::optional<ClientInfo>> WebSocketConnectHelper::getClientInfoWithRequest() {
  if (_pending) {
    // Wait for the request in flight instead of sending a second one.
    auto shared = _pendingResult;
    while (!shared->has_value()) {
      auto tick = vn::toolkit::sleepFor(10);
      co_await tick;
    }
    const std::optional<ClientInfo> joined = **shared;
    co_return joined;
  }
  _pending = true;
  auto shared = std::make_shared<std::optional<std::optional<ClientInfo>>>();
  _pendingResult = shared;
  std::optional<ClientInfo> result;
  try {
    auto request = _requestAndStoreClientInfo();
    result = co_await request;
  } catch (...) {
    *shared = std::optional<ClientInfo>();
    if (_pendingResult == shared) _pending = false;
    throw;
  }
  *shared = result;
  if (_pendingResult == shared) _pending = false;
  co_return result;
}

QCoro::Task<std::optional<ClientInfo>> WebSocketConnectHelper::_requestAndStoreClientInfo() {
  auto post = VNWebSocketRequestMgr::share().postClientId();
  const std::optional<ClientInfo> info = co_await post;
  auto store = storeClientInfo(info);
  co_await store;
  co_return info;
}

QCoro::Task<> WebSocketConnectHelper::storeClientInfo(std::optional<ClientInfo> info) {
  _clientInfo = info;
  auto setId = WSStore::setClientId(info ? std::optional<QString>(info->clientId) : std::nullopt);
  co_await setId;
  auto setSecret = WSStore::setSecret(info ? std::optional<QString>(info->secret) : std::nullopt);
  co_await setSecret;
}

QCoro::Task<std::optional<WSSLoginInfo>> WebSocketConnectHelper::localWssLoginInfo(QString account) {
  if (_loginInfo) {
    const std::optional<WSSLoginInfo> cached = _loginInfo;
    co_return cached;
  }
  auto read = WSStore::getWssLoginInfoWithAccount(account);
  _loginInfo = co_await read;
  const std::optional<WSSLoginInfo> result = _loginInfo;
  co_return result;
}

QCoro::Task<std::optional<WSSLoginInfo>> WebSocketConnectHelper::getWssLoginInfo(QString account, QString clientId,
                                                                                  QString secret) {
  auto post = VNWebSocketRequestMgr::share().postWssServer(clientId, secret);
  std::optional<WSSLoginInfo> target = co_await post;
  if (target) target->expireTime = currentSecond() + (target->clientAuth ? target->clientAuth->expireTtl.value_or(0) : 0);
  _storeWssLoginInfo(account, target);
  co_return target;
}

QCoro::Task<> WebSocketConnectHelper::_storeWssLoginInfo(QString account, std::optional<WSSLoginInfo> info) {
  _loginInfo = info;
  auto write = WSStore::setWssLoginInfoWithAccount(account, info);
  co_await write;
}

QCoro::Task<bool> WebSocketConnectHelper::reUseWebsSocketAddress(QString account) {
  auto local = localWssLoginInfo(account);
  const std::optional<WSSLoginInfo> target = co_await local;
  if (!target || !target->expireTime || !target->clientAuth || !target->endpoint) co_return false;
  if (!target->clientAuth->clientId || !target->clientAuth->auth) co_return false;
  co_return _isValidTTL(target->clientAuth->expireTtl, target->expireTime);
}

bool WebSocketConnectHelper::_isValidTTL(std::optional<qint64> ttl, std::optional<qint64> expireTime) const {
  const qint64 now = currentSecond();
  if (WSStore::localServiceMode()) return now < expireTime.value_or(0);
  // Stand-alone targets keep their expiry instant; reuse them with 30 s to spare.
  return ttl.value_or(0) > 0 && now + 30 < expireTime.value_or(0);
}

void WebSocketConnectHelper::removeWssLoginInfo() { WSStore::removeWssLoginInfoWithAccount(); }

void WebSocketConnectHelper::clear() {
  _clientInfo.reset();
  _loginInfo.reset();
}
