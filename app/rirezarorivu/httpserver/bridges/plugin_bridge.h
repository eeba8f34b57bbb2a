#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"
#include "http_result.h"

// Lists the open sessions, reads a feature's state in its session window, and opens and closes
// features for local tools through the user's own paths. Holds no state.
class PluginBridge final {
 public:
  static PluginBridge& _instance();

  QCoro::Task<HttpResult> queryConnectingPlugin(QString type, HttpRequestTask task);
  QCoro::Task<HttpResult> queryPluginState(QString sessionId, HttpRequestTask task);
  QCoro::Task<HttpResult> connectPlugin(QString fastcode, QString type, QString remoteId, HttpRequestTask task);
  QCoro::Task<HttpResult> disconnectPlugin(QString sessionId, HttpRequestTask task);

  // The long success text of the ssh feature: its login cannot be typed through the tool server.
  static QString sshConnectSuccessText();

 private:
  PluginBridge() = default;
};
