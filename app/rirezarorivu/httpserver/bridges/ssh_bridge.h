#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"
#include "http_result.h"

// A command line in the SSH terminal ("RemoteSshCommand"): its output; "" is 115. Holds no state.
class SshBridge final {
 public:
  static SshBridge& _instance();

  QCoro::Task<HttpResult> shellCommand(QCborMap requestMap, QString sessionId, HttpRequestTask task);

 private:
  SshBridge() = default;
};
