// The account centre's counts: the order page ("/orders", store API: page, limit and isdustbin in
// the call log), the coupon counts ("/old-coupons/tags", {"expired","unused","used"}) and the
// notice totals ("/records/newstotal", {"all_counts","readed_counts"}). Each answers 401 without
// a known bearer token and all zero for an account that was given nothing. Commands:
//   infos.set {"route","userId"?,"status"?,"body"?,"delay_ms"?}: the route's next answers (for one
//     account when "userId" is given): "body" is sent as it is, JSON or a text; reset forgets them
//   infos.counts {"userId","orders"?,"coupons"?,"notices"?}: the account's numbers, "orders" the
//     total, "coupons" and "notices" objects in the answers' own keys

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <memory>

#include "account_route_helpers.h"
#include "account_standin_state.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace info_routes_detail {

struct Override {
  std::optional<int> status;
  std::optional<QJsonValue> body;
  int delayMs = 0;
};

struct Counts {
  qint64 orders = 0;
  QJsonObject coupons{{u"expired"_s, 0}, {u"unused"_s, 0}, {u"used"_s, 0}};
  QJsonObject notices{{u"all_counts"_s, 0}, {u"readed_counts"_s, 0}};
};

struct InfoStandinState {
  // By route, then by user id ("" for every account).
  QHash<QString, QHash<QString, Override>> overrides;
  QHash<QString, Counts> counts;
};

const QStringList& knownRoutes() {
  static const QStringList routes{u"/orders"_s, u"/old-coupons/tags"_s, u"/records/newstotal"_s};
  return routes;
}

QJsonObject computed(const InfoStandinState& state, const QString& route, const QString& userId) {
  const Counts counts = state.counts.value(userId);
  if (route == u"/orders"_s) {
    return {{u"total"_s, counts.orders}, {u"page"_s, 1}, {u"pagesize"_s, 1},
            {u"pagecount"_s, counts.orders}, {u"data"_s, QJsonArray()}};
  }
  if (route == u"/old-coupons/tags"_s) return counts.coupons;
  return counts.notices;
}

StandinAnswer answerFor(const InfoStandinState& state, const QString& route, const QString& userId) {
  const QHash<QString, Override> byUser = state.overrides.value(route);
  const auto found = byUser.contains(userId) ? byUser.find(userId) : byUser.find(QString());
  StandinAnswer answer = jsonAnswer(200, computed(state, route, userId));
  if (found == byUser.end()) return answer;
  const Override& rule = found.value();
  if (rule.status) answer.status = *rule.status;
  if (rule.body) {
    answer.body = rule.body->isString() ? rule.body->toString().toUtf8()
                  : rule.body->isArray()  ? QJsonDocument(rule.body->toArray()).toJson(QJsonDocument::Compact)
                                          : QJsonDocument(rule.body->toObject()).toJson(QJsonDocument::Compact);
  }
  answer.delayMs = rule.delayMs;
  return answer;
}

}  // namespace info_routes_detail

void registerInfoRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts) {
  using namespace info_routes_detail;
  auto state = std::make_shared<InfoStandinState>();
  for (const QString& route : knownRoutes()) {
    routes.add(u"GET"_s, route, [state, accounts, route](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
      const StandinAccountUser* user = account_routes_detail::bearerUser(*accounts, call);
      QJsonObject line{{u"route"_s, route.mid(1)}, {u"userId"_s, user ? user->userId : QString()}};
      if (route == u"/orders"_s) {
        const QUrlQuery query(call.request.query);
        for (const QString& name : {u"page"_s, u"limit"_s, u"isdustbin"_s}) {
          line.insert(name, query.queryItemValue(name));
        }
      }
      call.log.append(line);
      if (user == nullptr) return account_routes_detail::errorAnswer(401, u"token/invalid"_s);
      return answerFor(*state, route, user->userId);
    });
  }
  routes.addCommand(u"infos.set"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString route = request.value(u"route"_s).toString();
    if (!knownRoutes().contains(route)) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"unknown route"_s}};
    Override rule;
    if (request.contains(u"status"_s)) rule.status = request.value(u"status"_s).toInt(200);
    if (request.contains(u"body"_s)) rule.body = request.value(u"body"_s);
    rule.delayMs = qMax(0, request.value(u"delay_ms"_s).toInt(0));
    state->overrides[route].insert(request.value(u"userId"_s).toString(), rule);
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"infos.counts"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    Counts& counts = state->counts[request.value(u"userId"_s).toString()];
    if (request.contains(u"orders"_s)) counts.orders = request.value(u"orders"_s).toInteger();
    if (request.value(u"coupons"_s).isObject()) counts.coupons = request.value(u"coupons"_s).toObject();
    if (request.value(u"notices"_s).isObject()) counts.notices = request.value(u"notices"_s).toObject();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([state] { *state = InfoStandinState(); });
}

}  // namespace vn::backend
