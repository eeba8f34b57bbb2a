// The back end's rating of a requesting controller, by its client id: the demo seed's
// "risk_levels" entry, else a plain personal account with an English and a Chinese line. A test
// or the demo rates a requester otherwise through a rule of vn-backend-ctl.

#include <QtCore/QUrlQuery>

#include <memory>

#include "standin_routes.h"
#include "standin_seed.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

void registerRiskLevelRoutes(StandinRoutes& routes, const std::shared_ptr<const StandinSeed>& seed) {
  routes.add(u"GET"_s, u"/enterprise/risk-level-layering"_s, [seed](const StandinRouteCall& call) {
    const QString clientId = QUrlQuery(call.request.query).queryItemValue(u"clientid"_s);
    if (seed) {
      const QJsonValue rated = seed->riskLevels().value(clientId);
      if (rated.isObject()) return jsonAnswer(200, rated);
    }
    return jsonAnswer(200, QJsonObject{{u"msg_cn"_s, u"个人账号，未经企业认证"_s},
                                       {u"msg_tc"_s, u"個人帳號，未經企業認證"_s},
                                       {u"msg_en"_s, u"Personal account, not verified by an enterprise"_s},
                                       {u"is_ent_verified"_s, false},
                                       {u"is_ent"_s, false},
                                       {u"risk_level"_s, 0},
                                       {u"ent_name"_s, QJsonValue(QJsonValue::Null)}});
  });
}

}  // namespace vn::backend
