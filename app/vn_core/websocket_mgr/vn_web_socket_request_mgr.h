#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "ws_models.h"

// The push channel's back-end calls; every failure is logged and becomes none or false.
class VNWebSocketRequestMgr {
 public:
  virtual ~VNWebSocketRequestMgr() = default;

  static VNWebSocketRequestMgr& share();
  // Replaces the engine's instance (tests record calls with it); nullptr restores the default.
  static void install(std::shared_ptr<VNWebSocketRequestMgr> instance);

  virtual QCoro::Task<std::optional<ClientInfo>> postClientId();
  virtual QCoro::Task<std::optional<WSSLoginInfo>> postWssServer(QString clientId, QString secret);
  virtual QCoro::Task<bool> postBindTerminal(QString pcName, QString clientId, QString remoteId);
  virtual QCoro::Task<bool> postUnbindTerminal();
};
