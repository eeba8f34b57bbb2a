#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"
#include "http_result.h"

// The remote camera's snapshot ("RemoteCameraCommand"): the saved image's path; "" is 113. Holds no state.
class CameraBridge final {
 public:
  static CameraBridge& _instance();

  QCoro::Task<HttpResult> screenShot(QCborMap requestMap, QString sessionId, HttpRequestTask task);

 private:
  CameraBridge() = default;
};
