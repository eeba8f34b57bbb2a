// The account centre's counts: the order page ("/orders", store API: page, limit and isdustbin in
// the call log), the coupon counts ("/old-coupons/tags", {"expired","unused","used"}) and the
// notice totals ("/records/newstotal", {"all_counts","readed_counts"}). Each answers 401 without
// a known bearer token and all zero for an account that was given nothing.
// The helpdesk token ("/eweihelpdesk/feedback/authorize", product API) answers
// {"token":"doze-<userid>-<n>","expire_at":now+3600000}, n counting the account's tokens.
// Commands:
//   infos.set {"route","userId"?,"status"?,"body"?,"delay_ms"?}: the route's next answers (for one
//     account when "userId" is given): "body" is sent as it is, JSON or a text; reset forgets them
//   infos.counts {"userId","orders"?,"coupons"?,"notices"?}: the account's numbers, "orders" the
//     total, "coupons" and "notices" objects in the answers' own keys (without it, the seed's
//     "infos" of the account)
// The client features ("/console/client/features", the client API): "log_upload_api" names this
// listener, so the app offers log uploads and sends them here ("/console/upload").
//   infos.features {"log_upload_api": false}: the answer leaves it out (true brings it back)
// and the service badges of the seed's services, "/service-icons/<name>.svg" (any case), and the
// pages the account centre's links open ("/account-centre/*", "/s/*", "/social/*").

#include <QtCore/QDateTime>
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
  // Helpdesk tokens handed out, by user id.
  QHash<QString, int> helpdeskTokens;
  bool offersLogUpload = true;
};

const QStringList& knownRoutes() {
  static const QStringList routes{u"/orders"_s, u"/old-coupons/tags"_s, u"/records/newstotal"_s,
                                  u"/eweihelpdesk/feedback/authorize"_s};
  return routes;
}

// The numbers "infos.counts" gave the account, else those of its seed.
Counts countsOf(const InfoStandinState& state, const StandinAccountUser& user) {
  if (state.counts.contains(user.userId)) return state.counts.value(user.userId);
  Counts counts;
  counts.orders = user.infos.value(u"orders"_s).toInteger();
  if (user.infos.value(u"coupons"_s).isObject()) counts.coupons = user.infos.value(u"coupons"_s).toObject();
  if (user.infos.value(u"notices"_s).isObject()) counts.notices = user.infos.value(u"notices"_s).toObject();
  return counts;
}

QJsonObject computed(InfoStandinState& state, const QString& route, const StandinAccountUser& user) {
  if (route == u"/eweihelpdesk/feedback/authorize"_s) {
    const int n = ++state.helpdeskTokens[user.userId];
    const QString token = u"doze-"_s + user.userId + u"-"_s + QString::number(n);
    return QJsonObject{{u"token"_s, token}, {u"expire_at"_s, QDateTime::currentMSecsSinceEpoch() + 3'600'000}};
  }
  const Counts counts = countsOf(state, user);
  if (route == u"/orders"_s) {
    return {{u"total"_s, counts.orders}, {u"page"_s, 1}, {u"pagesize"_s, 1},
            {u"pagecount"_s, counts.orders}, {u"data"_s, QJsonArray()}};
  }
  if (route == u"/old-coupons/tags"_s) return counts.coupons;
  return counts.notices;
}

StandinAnswer answerFor(InfoStandinState& state, const QString& route, const StandinAccountUser& user) {
  const QHash<QString, Override> byUser = state.overrides.value(route);
  const auto found = byUser.contains(user.userId) ? byUser.find(user.userId) : byUser.find(QString());
  StandinAnswer answer = jsonAnswer(200, computed(state, route, user));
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

// The service badges the seed's services name ("icon"), by lower-case file name.
const QHash<QString, QByteArray>& serviceIcons() {
  const auto badge = [](const char* fill, const char* letter) -> QByteArray {
    return QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">)") +
           R"(<rect x="1" y="1" width="30" height="30" rx="8" fill=")" + fill + R"("/>)" +
           R"(<text x="16" y="22" font-family="sans-serif" font-size="17" font-weight="bold" fill="#FFFFFF" )" +
           R"(text-anchor="middle">)" + letter + "</text></svg>";
  };
  static const QHash<QString, QByteArray> icons{{u"team.svg"_s, badge("#3773F5", "T")},
                                                {u"pro.svg"_s, badge("#E8A33D", "P")},
                                                {u"free.svg"_s, badge("#A8A9AD", "F")}};
  return icons;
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
      return answerFor(*state, route, *user);
    });
  }
  // The switches are read before and after sign-in, so they answer without a token.
  routes.add(u"GET"_s, u"/console/client/features"_s, [state](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    call.log.append({{u"route"_s, u"client-features"_s}, {u"logUpload"_s, state->offersLogUpload}});
    QJsonObject features{{u"expire_ttl"_s, 3600}};
    if (state->offersLogUpload) {
      features.insert(u"log_upload_api"_s, QString(u"127.0.0.1:"_s + QString::number(call.ports.value(call.host))));
    }
    return jsonAnswer(200, features);
  });
  // Badges are public: the app's picture loader sends no token.
  routes.add(u"GET"_s, u"/service-icons/*"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QString name = call.request.path.section(u'/', -1).toLower();
    const auto found = serviceIcons().constFind(name);
    if (found == serviceIcons().constEnd()) return account_routes_detail::errorAnswer(404, u"icon/not_found"_s);
    StandinAnswer answer;
    answer.status = 200;
    answer.headers.append({u"Content-Type"_s, u"image/svg+xml"_s});
    answer.body = *found;
    return answer;
  });
  // The pages the account centre opens in the browser (its links, the help desk, the ticket form and
  // the social networks): each names itself and shows the query it was given, so a run opens a real page.
  for (const QString& pattern : {u"/account-centre/*"_s, u"/s/*"_s, u"/social/*"_s}) {
    routes.add(u"GET"_s, pattern, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
      const QString name = call.request.path.toHtmlEscaped();
      const QString query = QUrlQuery(call.request.query).toString(QUrl::FullyDecoded).toHtmlEscaped();
      call.log.append({{u"route"_s, u"account-centre-page"_s}, {u"path"_s, call.request.path},
                       {u"query"_s, call.request.query}});
      StandinAnswer answer;
      answer.status = 200;
      answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
      answer.body = (u"<!doctype html><html><head><meta charset=\"utf-8\"><title>"_s + name +
                     u"</title></head><body><h1>"_s + name + u"</h1><p id=\"query\">"_s + query + u"</p></body></html>"_s)
                        .toUtf8();
      return answer;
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
  routes.addCommand(u"infos.features"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    if (!request.value(u"log_upload_api"_s).isBool()) {
      return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"log_upload_api must be true or false"_s}};
    }
    state->offersLogUpload = request.value(u"log_upload_api"_s).toBool();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([state] { *state = InfoStandinState(); });
}

}  // namespace vn::backend
