#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include "standin_call_log.h"
#include "standin_http_connection.h"

namespace vn::backend {

// What a built-in route sees of a request.
struct StandinRouteCall {
  QString host;        // the listener's host name
  QString serverName;  // TLS server name, empty on plain HTTP
  const StandinRequest& request;
  StandinCallLog& log;  // for extra entries a route decodes from the request
  QString folder;       // the stand-in's working folder
};

// Behaviour of the back end that a scripted answer cannot express (checks of signatures, answers
// computed from the request). A scripted rule always wins over a route; a route answering nullopt
// leaves the request to the next route and finally to the echo answer.
class StandinRoutes {
 public:
  using Handler = std::function<std::optional<StandinAnswer>(const StandinRouteCall&)>;

  // `path` is exact, or a prefix when it ends with "*"; an empty method matches any.
  void add(QString method, QString path, Handler handler);
  std::optional<StandinAnswer> handle(const StandinRouteCall& call) const;

 private:
  struct Route {
    QString method;
    QString path;
    Handler handler;
  };
  QList<Route> _routes;
};

// Installs every built-in route family (routes/*.cpp), one call per family.
void registerBuiltinRoutes(StandinRoutes& routes);

}  // namespace vn::backend
