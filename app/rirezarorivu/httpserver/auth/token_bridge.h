#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"
#include "http_result.h"

// The account side of the token checks: the signed-in account's access token and this PC's
// client id, empty when there are none.
class TokenBridge final {
 public:
  static TokenBridge& share();

  static QString accessToken();
  static QString clientId();

  // The back end's verdict on `token` as the answer of POST "/api/v1/test".
  QCoro::Task<HttpResult> validateToken(QString token, HttpRequestTask task);

 private:
  TokenBridge() = default;
};
