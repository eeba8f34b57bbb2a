#pragma once

#include "base_controller.h"

// Features on hosts for local tools: the open sessions, a feature's state, connect and
// disconnect, and in an open session screenshots, console and SSH commands and port forwarding.
class ControlPluginController final : public BaseController {
 public:
  HttpRoutes getRoutes() override;
  HttpRoutes postRoutes() override;

  static QCoro::Task<HttpResult> _querySessions(HttpRequestTask task);
  static QCoro::Task<HttpResult> _queryPluginState(HttpRequestTask task);
  static QCoro::Task<HttpResult> _connectPlugin(HttpRequestTask task);
  static QCoro::Task<HttpResult> _disconnectPlugin(HttpRequestTask task);
  static QCoro::Task<HttpResult> _screenShot(HttpRequestTask task);
  static QCoro::Task<HttpResult> _shellCommand(HttpRequestTask task);
  static QCoro::Task<HttpResult> _sshCommand(HttpRequestTask task);
  static QCoro::Task<HttpResult> _portForward(HttpRequestTask task);
};
