#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"
#include "http_result.h"

// A handler gets its own copy of the task (it may outlive the caller's frame).
using HttpHandler = std::function<QCoro::Task<HttpResult>(HttpRequestTask)>;
using HttpRoutes = QMap<QString, HttpHandler>;

// The shape of a tool-server controller: its routes per method and the paths that skip the token
// check.
class BaseController {
 public:
  virtual ~BaseController() = default;

  virtual HttpRoutes getRoutes() { return {}; }
  virtual HttpRoutes postRoutes() { return {}; }
  virtual HttpRoutes putRoutes() { return {}; }
  virtual HttpRoutes deleteRoutes() { return {}; }
  virtual QStringList publicRoutes() { return {}; }
};
