#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"
#include "http_result.h"

// Opens forwarding channels in the session ("RemotePortForwardCommand"): one map per opened channel; none opened is 1100. Holds no state.
class PortForwardBridge final {
 public:
  static PortForwardBridge& _instance();

  QCoro::Task<HttpResult> portForward(QCborMap requestMap, QString sessionId, HttpRequestTask task);

 private:
  PortForwardBridge() = default;
};
