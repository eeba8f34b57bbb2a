#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"

// The remote token check of the tool server: the signed-in account's access token and this PC's
// client id, read at every check, go with the API token to the back end.
class McpAuthInterceptor {
 public:
  virtual ~McpAuthInterceptor() = default;

  // 200 accepted, otherwise the refusal's status; never throws.
  virtual QCoro::Task<int> validateToken(QString token, HttpRequestTask task);
};
