#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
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
  QHash<QString, quint16> ports;  // every listener's port by host name
};

// Behaviour of the back end that a scripted answer cannot express (checks of signatures, answers
// computed from the request). A scripted rule always wins over a route; a route answering nullopt
// leaves the request to the next route and finally to the echo answer.
class StandinRoutes {
 public:
  using Handler = std::function<std::optional<StandinAnswer>(const StandinRouteCall&)>;

  // A control command of a family: the command's JSON and every listener's port by host name;
  // the answer is {"ok":true,...} or {"ok":false,"error":...}.
  using Command =
      std::function<QJsonObject(const QJsonObject& request, const QHash<QString, quint16>& ports)>;

  // `path` is exact, or a prefix when it ends with "*"; an empty method matches any.
  void add(QString method, QString path, Handler handler);
  std::optional<StandinAnswer> handle(const StandinRouteCall& call) const;

  // Families with state of their own take control commands by name ("cmd") and forget their
  // state on the server's "reset".
  void addCommand(QString name, Command command);
  void addResetHook(std::function<void()> hook);
  // None when no family knows the command.
  std::optional<QJsonObject> command(const QJsonObject& request,
                                     const QHash<QString, quint16>& ports) const;
  void reset() const;

 private:
  struct Route {
    QString method;
    QString path;
    Handler handler;
  };
  QList<Route> _routes;
  QHash<QString, Command> _commands;
  QList<std::function<void()>> _resetHooks;
};

class StandinSeed;

// What the back end was started with, beyond its hosts: the demo data it serves and the push
// server it hands to clients that sign in to the push channel.
struct StandinSetup {
  std::shared_ptr<const StandinSeed> seed;  // none: no accounts or hosts until scripted
  QString pushUrl;                          // empty: the push sign-in is left to scripted rules
  QString pushControl;  // the push stand-in's control socket; empty: devices push nothing
  // Where the accounts added by command and the issued tokens are kept across restarts; empty:
  // in memory only. A file that is not ours makes registerBuiltinRoutes throw runtime_error.
  QString accountStateFile;
  bool tokenDomainWithoutPort = false;  // tokens name their service host without a port
};

// Installs every built-in route family (routes/*.cpp), one call per family.
void registerBuiltinRoutes(StandinRoutes& routes, const StandinSetup& setup = {});

// A JSON answer with its content type.
StandinAnswer jsonAnswer(int status, const QJsonValue& body);

}  // namespace vn::backend
