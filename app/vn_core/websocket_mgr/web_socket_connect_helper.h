#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "ws_models.h"

// Caches the push identity and login target and decides whether a stored target may be reused.
class WebSocketConnectHelper final {
 public:
  static WebSocketConnectHelper& share();

  QCoro::Task<std::optional<ClientInfo>> getClientInfo();
  QCoro::Task<std::optional<ClientInfo>> getClientInfoWithRequest();
  QCoro::Task<> storeClientInfo(std::optional<ClientInfo> info);
  QCoro::Task<std::optional<WSSLoginInfo>> localWssLoginInfo(QString account);
  QCoro::Task<std::optional<WSSLoginInfo>> getWssLoginInfo(QString account, QString clientId, QString secret);
  QCoro::Task<bool> reUseWebsSocketAddress(QString account);
  void removeWssLoginInfo();
  void clear();

  static qint64 currentSecond();

 private:
  QCoro::Task<std::optional<ClientInfo>> _localClientInfo();
  QCoro::Task<std::optional<ClientInfo>> _requestAndStoreClientInfo();
  QCoro::Task<> _storeWssLoginInfo(QString account, std::optional<WSSLoginInfo> info);
  bool _isValidTTL(std::optional<qint64> ttl, std::optional<qint64> expireTime) const;

  std::optional<ClientInfo> _clientInfo;
  std::optional<WSSLoginInfo> _loginInfo;
  // Shared by overlapping identity requests of stand-alone mode.
  std::shared_ptr<std::optional<std::optional<ClientInfo>>> _pendingResult;
  bool _pending = false;
};
