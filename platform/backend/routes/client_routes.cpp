// The push sign-in of a client ("/clients/login"): when the back end knows its push server (the
// demo stack starts both), it hands out that server's address with a fresh client credential,
// so a signed-in app reaches the push channel without a scripted answer.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

void registerClientRoutes(StandinRoutes& routes, const QString& pushUrl) {
  if (pushUrl.isEmpty()) return;
  routes.add(u"POST"_s, u"/clients/login"_s,
             [pushUrl](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
               const QString clientId = body.value(u"client_id"_s).toString();
               if (clientId.isEmpty()) {
                 return jsonAnswer(400, QJsonObject{{u"error"_s, u"parameter/error"_s}});
               }
               QString auth;
               for (int i = 0; i < 2; ++i) {
                 auth += QString::number(QRandomGenerator::system()->generate64(), 16)
                             .rightJustified(16, u'0');
               }
               return jsonAnswer(
                   200, QJsonObject{{u"endpoint"_s, pushUrl},
                                    {u"client_auth"_s, QJsonObject{{u"auth"_s, auth},
                                                                   {u"client_id"_s, clientId},
                                                                   {u"expire_ttl"_s, 3600}}}});
             });
}

}  // namespace vn::backend
