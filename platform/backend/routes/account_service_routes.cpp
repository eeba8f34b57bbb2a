// The account-wide services around sign-in: the single-point switch, the remote-access blacklist,
// the weak verification-code list, the messenger official account and its notice switch.
// The blacklist additions are kept: POST "/remote-blacklist/list" {"token"} answers {"items":
// [{"kind","user_id","client_id"}]} (two seeded entries first) for a signed-in token, else 401,
// which the web console's blacklist page shows. POST "/remote-access/save" {"token","hosts":[...]}
// is the host-authorisation page's save: from then on the single-point answer says "in_grant" with
// that many granted hosts.
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QUrlQuery>

#include <memory>
#include <optional>

#include "account_route_helpers.h"
#include "account_standin_state.h"
#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace account_service_routes_detail {

const QString kSwitchPrefix = u"/remotes/switch/"_s;

struct AccountServiceState {
  // The client that holds the account's open switch; empty: nobody claimed it yet, so every
  // client reads as holding it.
  QString openClient;
  // The messenger binding of every account, and of a named one where a script set it.
  bool wechatBound = false;
  QHash<QString, bool> wechatBoundByAccount;
  // The account's blacklist, oldest first.
  QList<QJsonObject> blacklist{
      QJsonObject{{u"kind"_s, u"user"_s}, {u"user_id"_s, u"100234"_s}, {u"client_id"_s, QString()}},
      QJsonObject{{u"kind"_s, u"client"_s}, {u"user_id"_s, QString()}, {u"client_id"_s, u"830021"_s}}};
  // The hosts the grant page saved as allowed to start remote control of this device.
  std::optional<qsizetype> grantedHosts;
};

QJsonObject bodyOf(const StandinRouteCall& call) { return QJsonDocument::fromJson(call.request.body).object(); }

StandinAnswer badRequest() { return jsonAnswer(400, QJsonObject{{u"error"_s, u"params/invalid"_s}}); }

// "<client id>" or "<client id>/open" after the prefix; a client id is one path segment.
std::optional<StandinAnswer> answerSwitch(const StandinRouteCall& call, AccountServiceState& state) {
  const QString rest = call.request.path.mid(kSwitchPrefix.size());
  const bool claim = rest.endsWith(u"/open"_s);
  const QString clientId = claim ? rest.chopped(5) : rest;
  if (clientId.contains(u'/')) return std::nullopt;
  if (claim) {
    if (call.request.method != u"POST"_s) return std::nullopt;
    if (bodyOf(call).value(u"type"_s) != u"fc"_s) return badRequest();
    state.openClient = clientId;
    return jsonAnswer(200, QJsonObject{});
  }
  if (call.request.method != u"GET"_s) return std::nullopt;
  const bool open = state.openClient.isEmpty() || state.openClient == clientId;
  return jsonAnswer(200, QJsonObject{{u"is_open"_s, open},
                                     {u"now_pc_name"_s, state.openClient.isEmpty() ? u"standin-pc"_s : state.openClient},
                                     {u"type"_s, u"fc"_s},
                                     {u"in_grant"_s, state.grantedHosts.has_value()},
                                     {u"client_total"_s, 1},
                                     {u"grant_client"_s, qint64(state.grantedHosts.value_or(0))},
                                     {u"grant_quantity"_s, qint64(state.grantedHosts.value_or(0))}});
}

// 200 when every named key is a non-empty text; the entry joins the blacklist once.
StandinAnswer answerBlacklist(const StandinRouteCall& call, const QStringList& keys, const QString& kind,
                              AccountServiceState& state) {
  const QJsonObject body = bodyOf(call);
  for (const QString& key : keys) {
    if (!body.value(key).isString() || body.value(key).toString().isEmpty()) return badRequest();
  }
  const QJsonObject entry{{u"kind"_s, kind},
                          {u"user_id"_s, body.value(u"blacklist_user_id"_s).toString()},
                          {u"client_id"_s, body.value(u"blacklist_client_id"_s).toString()}};
  if (!state.blacklist.contains(entry)) state.blacklist.append(entry);
  return jsonAnswer(200, QJsonObject{});
}

// The web pages' calls carry the page's token in their body.
bool signedInPage(const StandinRouteCall& call, const std::shared_ptr<AccountStandinState>& accounts) {
  const QString token = bodyOf(call).value(u"token"_s).toString();
  return accounts && !token.isEmpty() && accounts->userByAccessToken(token) != nullptr;
}

QString weakHash(const QString& code) {
  const QString salt = vn::platform::installSetting(u"weak_code"_s, u"salt"_s);
  return QString::fromLatin1(
      QCryptographicHash::hash((salt + code + salt).toUtf8(), QCryptographicHash::Md5).toHex());
}

StandinAnswer answerWeakCode(const StandinRouteCall& call) {
  static const QStringList kWeakCodes{u"123456"_s, u"000000"_s, u"111111"_s, u"888888"_s, u"abc123"_s, u"AbC"_s};
  const QJsonValue hash = bodyOf(call).value(u"code_hash"_s);
  if (!hash.isString()) return badRequest();
  for (const QString& code : kWeakCodes) {
    if (weakHash(code) == hash.toString()) return jsonAnswer(200, QJsonObject{{u"code_hash"_s, hash}});
  }
  return jsonAnswer(200, QJsonObject{});
}

}  // namespace account_service_routes_detail

void registerAccountServiceRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts) {
  using namespace account_service_routes_detail;
  auto state = std::make_shared<AccountServiceState>();
  routes.add({}, kSwitchPrefix + u"*"_s, [state](const StandinRouteCall& call) { return answerSwitch(call, *state); });
  routes.add(u"POST"_s, u"/remote-blacklist/user"_s, [state](const StandinRouteCall& call) {
    return answerBlacklist(call, {u"blacklist_user_id"_s}, u"user"_s, *state);
  });
  routes.add(u"POST"_s, u"/remote-blacklist/client"_s, [state](const StandinRouteCall& call) {
    return answerBlacklist(call, {u"blacklist_client_id"_s}, u"client"_s, *state);
  });
  routes.add(u"POST"_s, u"/remote-blacklist/user-client"_s, [state](const StandinRouteCall& call) {
    return answerBlacklist(call, {u"blacklist_user_id"_s, u"blacklist_client_id"_s}, u"user-client"_s, *state);
  });
  routes.add(u"POST"_s, u"/remote-blacklist/list"_s, [state, accounts](const StandinRouteCall& call) {
    if (!signedInPage(call, accounts)) return jsonAnswer(401, QJsonObject{{u"error"_s, u"invalid_token"_s}});
    QJsonArray items;
    for (const QJsonObject& entry : state->blacklist) items.append(entry);
    return jsonAnswer(200, QJsonObject{{u"items"_s, items}});
  });
  routes.add(u"POST"_s, u"/remote-access/save"_s, [state, accounts](const StandinRouteCall& call) {
    if (!signedInPage(call, accounts)) return jsonAnswer(401, QJsonObject{{u"error"_s, u"invalid_token"_s}});
    const QJsonValue hosts = bodyOf(call).value(u"hosts"_s);
    if (!hosts.isArray()) return badRequest();
    state->grantedHosts = hosts.toArray().size();
    return jsonAnswer(200, QJsonObject{});
  });
  routes.add(u"POST"_s, u"/fastcodes/hit-weak-code"_s, [](const StandinRouteCall& call) { return answerWeakCode(call); });
  routes.add(u"GET"_s, u"/weixin-mp/has-bind-by-apptype"_s, [state, accounts](const StandinRouteCall& call) {
    if (QUrlQuery(call.request.query).queryItemValue(u"app_type"_s) != u"vornic"_s) return badRequest();
    bool bound = state->wechatBound;
    if (accounts) {
      if (const StandinAccountUser* user = account_routes_detail::bearerUser(*accounts, call)) {
        bound = state->wechatBoundByAccount.value(user->name, bound);
      }
    }
    StandinAnswer answer;
    answer.headers.append({u"content-type"_s, u"text/plain"_s});
    answer.body = bound ? "true" : "false";
    return answer;
  });
  routes.add(u"PUT"_s, u"/rc-notification/remote-state"_s, [](const StandinRouteCall& call) {
    if (!bodyOf(call).value(u"enable"_s).isBool()) return badRequest();
    return jsonAnswer(200, QJsonObject{});
  });
  // {"cmd":"account.switch_holder","clientId":"..."}: that client holds the open switch ("" for
  // nobody); {"cmd":"account.wechat_bound","bound":true}: the messenger binding, of the named
  // account only with "account".
  routes.addCommand(u"account.switch_holder"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    if (!request.value(u"clientId"_s).isString()) {
      return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"clientId must be text"_s}};
    }
    state->openClient = request.value(u"clientId"_s).toString();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"account.wechat_bound"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    if (!request.value(u"bound"_s).isBool()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bound must be a flag"_s}};
    if (request.contains(u"account"_s)) {
      if (!request.value(u"account"_s).isString()) {
        return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"account must be text"_s}};
      }
      state->wechatBoundByAccount.insert(request.value(u"account"_s).toString(), request.value(u"bound"_s).toBool());
      return QJsonObject{{u"ok"_s, true}};
    }
    state->wechatBound = request.value(u"bound"_s).toBool();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([state] { *state = AccountServiceState{}; });
}

}  // namespace vn::backend
