/*
 * Keeps the table of built-in routes, control commands and reset hooks that the route families
 * register, and dispatches to them. Requests go through the routes in the order they were added
 * until one answers, commands are looked up by name, and a reset runs the hooks in turn.
 */
#include "standin_routes.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

void StandinRoutes::add(QString method, QString path, Handler handler) {
  _routes.append({std::move(method), std::move(path), std::move(handler)});
}

std::optional<StandinAnswer> StandinRoutes::handle(const StandinRouteCall& call) const {
  for (const Route& route : _routes) {
    if (!route.method.isEmpty() && route.method != call.request.method) continue;
    const bool prefix = route.path.endsWith(u'*');
    const bool pathMatches = prefix ? call.request.path.startsWith(route.path.chopped(1))
                                    : call.request.path == route.path;
    if (!pathMatches) continue;
    // A handler that declines does not end the search, so a specific route must be added before a
    // broader one that would answer.
    if (auto answer = route.handler(call)) return answer;
  }
  return std::nullopt;
}

void StandinRoutes::addCommand(QString name, Command command) {
  // A second command of the same name replaces the first.
  _commands.insert(std::move(name), std::move(command));
}

void StandinRoutes::addResetHook(std::function<void()> hook) { _resetHooks.append(std::move(hook)); }

std::optional<QJsonObject> StandinRoutes::command(const QJsonObject& request,
                                                  const QHash<QString, quint16>& ports) const {
  const auto found = _commands.constFind(request.value(u"cmd"_s).toString());
  if (found == _commands.constEnd()) return std::nullopt;
  return found.value()(request, ports);
}

StandinAnswer jsonAnswer(int status, const QJsonValue& body) {
  StandinAnswer answer;
  answer.status = status;
  answer.headers.append({u"Content-Type"_s, u"application/json"_s});
  // Any value other than an array is written as an object, so a bare text or number comes out as
  // {}.
  answer.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
  return answer;
}

void StandinRoutes::reset() const {
  for (const auto& hook : _resetHooks) hook();
}

}  // namespace vn::backend
