#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"
#include "http_result.h"

// A command line in the remote console ("RemoteCmdCommand"): its output; "" is 115. Holds no state.
class CmdBridge final {
 public:
  static CmdBridge& _instance();

  QCoro::Task<HttpResult> shellCommand(QCborMap requestMap, QString sessionId, HttpRequestTask task);

 private:
  CmdBridge() = default;
};
