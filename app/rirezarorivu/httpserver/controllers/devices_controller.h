#pragma once

#include "base_controller.h"

// The account's hosts for local tools: list, search, details, add, remove, rename, and the power
// actions. Parameters are checked here; the work is DevicesBridge's.
class DevicesController final : public BaseController {
 public:
  HttpRoutes getRoutes() override;
  HttpRoutes postRoutes() override;

  static QCoro::Task<HttpResult> _listDevice(HttpRequestTask task);
  static QCoro::Task<HttpResult> _searchDevice(HttpRequestTask task);
  static QCoro::Task<HttpResult> _infoDevice(HttpRequestTask task);
  static QCoro::Task<HttpResult> _addDevice(HttpRequestTask task);
  static QCoro::Task<HttpResult> _removeDevice(HttpRequestTask task);
  static QCoro::Task<HttpResult> _updateDevice(HttpRequestTask task);
  static QCoro::Task<HttpResult> _shutdownDevice(HttpRequestTask task);
  static QCoro::Task<HttpResult> _restartDevice(HttpRequestTask task);
  static QCoro::Task<HttpResult> _wakeupDevice(HttpRequestTask task);
};
