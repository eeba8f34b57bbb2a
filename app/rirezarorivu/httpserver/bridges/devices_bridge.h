#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "http_request_task.h"
#include "http_result.h"

// The device routes' work in the main window: through the host manager, the plug-in task runner
// and the host list's wake-up. Keeps no state; each call gives exactly one answer.
class DevicesBridge final {
 public:
  static DevicesBridge& instance();

  QCoro::Task<HttpResult> listDevice(HttpRequestTask task);
  QCoro::Task<HttpResult> searchDevice(QString keyword, qint64 limit, HttpRequestTask task);
  QCoro::Task<HttpResult> infoDevice(QString remoteId, HttpRequestTask task);
  QCoro::Task<HttpResult> addDevice(QString description, QString name, HttpRequestTask task);
  QCoro::Task<HttpResult> removeDevice(QString remoteId, HttpRequestTask task);
  QCoro::Task<HttpResult> updateDevice(std::optional<QString> description, std::optional<QString> name,
                                       QString remoteId, HttpRequestTask task);
  QCoro::Task<HttpResult> shutdownDevice(QString remoteId, HttpRequestTask task);
  QCoro::Task<HttpResult> restartDevice(QString remoteId, HttpRequestTask task);
  QCoro::Task<HttpResult> wakeupDevice(QString remoteId, HttpRequestTask task);

  // The wake-up wait without an "x-http-timeout".
  static constexpr qint64 kDefaultWakeupTimeoutMs = 60'000;
  // A request's own time-out also ends the server's wait for the answer; the wake-up gives up this
  // much sooner, so the caller always gets its 108 and never the server's 504 on the same expiry.
  static constexpr qint64 kWakeupAnswerMarginMs = 500;

 private:
  DevicesBridge() = default;

  QCoro::Task<HttpResult> _executePowerAction(QString failureText, QString pluginName, QString remoteId,
                                              QString successText, HttpRequestTask task);
};
