// The account back end: sign-in by password, by an external or registration code and by a
// messenger code ("authorization"), the token refresh ("/authorize/refreshing"), the account
// detail ("passport/me"), the nick update ("/users/<user id>") and the extended description
// ("console/me-extend"). Every request must carry the installation's "X-AppID". The accounts,
// codes and answers are scripted with the "account.*" control commands (account_standin_state.h);
// failures a rule can express (any status and body, a dropped connection) are scripted rules.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "account_route_helpers.h"
#include "account_standin_state.h"
#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace account_routes_detail {

StandinAnswer accountAnswer(int status, const QJsonObject& body) {
  StandinAnswer answer;
  answer.status = status;
  answer.headers.append({u"Content-Type"_s, u"application/json"_s});
  answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
  return answer;
}

StandinAnswer errorAnswer(int status, const QString& error) {
  return accountAnswer(status, {{u"error"_s, error}});
}

void logVerdict(const StandinRouteCall& call, const QString& route, const QString& verdict) {
  call.log.append({{u"route"_s, route}, {u"verdict"_s, verdict}});
}

bool hasAppId(const StandinRouteCall& call) {
  const QString expected = vn::platform::installSetting(u"account"_s, u"app_id"_s);
  return !expected.isEmpty() && call.request.header(u"x-appid"_s) == expected;
}

StandinAccountUser* bearerUser(AccountStandinState& state, const StandinRouteCall& call) {
  const QString header = call.request.header(u"authorization"_s);
  if (!header.startsWith(u"Bearer "_s)) return nullptr;
  return state.userByAccessToken(header.mid(7));
}

StandinAnswer tokenAnswer(AccountStandinState& state, const StandinRouteCall& call,
                          const StandinAccountUser& user, const QString& route,
                          const QString& form) {
  logVerdict(call, route, form + u":ok"_s);
  return accountAnswer(200, state.issue(user, call.ports, call.ports.value(call.host)));
}

StandinAnswer passwordSignIn(AccountStandinState& state, const StandinRouteCall& call,
                             const QJsonObject& body) {
  const QString route = u"authorization"_s;
  if (body.value(u"ismd5"_s) != QJsonValue(true) || !body.value(u"password"_s).isString()) {
    logVerdict(call, route, u"password:not_md5"_s);
    return errorAnswer(400, u"parameter/error"_s);
  }
  StandinAccountUser* user = state.userByName(body.value(u"loginname"_s).toString());
  if (!user) {
    logVerdict(call, route, u"password:unknown_user"_s);
    return errorAnswer(401, u"user/not_exists"_s);
  }
  if (body.value(u"password"_s).toString().toLower() != user->passwordMd5) {
    ++user->failedPasswords;
    logVerdict(call, route, u"password:wrong"_s);
    return accountAnswer(401, {{u"error"_s, u"user/wrong_password"_s},
                               {u"message"_s, QJsonObject{{u"limit"_s, 5},
                                                          {u"retry_count"_s, user->failedPasswords}}}});
  }
  user->failedPasswords = 0;
  if (user->newDeviceAlert) {
    logVerdict(call, route, u"password:new_device"_s);
    return errorAnswer(202, u"lt/new_device_alert"_s);
  }
  return tokenAnswer(state, call, *user, route, u"password"_s);
}

StandinAnswer codeSignIn(AccountStandinState& state, const StandinRouteCall& call,
                         const QJsonObject& body) {
  const QString route = u"authorization"_s;
  const QString type = body.value(u"type"_s).toString();
  if (type == u"interior"_s) {
    const QString name = body.value(u"loginname"_s).toString();
    const QJsonValue timestamp = body.value(u"timestamp"_s);
    const QString skey = state.interiorSkeys.value(name);
    const QByteArray expected = QCryptographicHash::hash(
        (QString::number(timestamp.toInteger()) + skey).toUtf8(), QCryptographicHash::Md5).toHex();
    StandinAccountUser* user = state.userByName(name);
    if (!user || skey.isEmpty() || !timestamp.isDouble() ||
        body.value(u"code"_s).toString().toLatin1() != expected) {
      logVerdict(call, route, u"interior:invalid"_s);
      return errorAnswer(401, u"lt/authorize_code_invalid"_s);
    }
    return tokenAnswer(state, call, *user, route, u"interior"_s);
  }
  if (type != u"external"_s || !body.value(u"authorize"_s).isObject()) {
    logVerdict(call, route, u"unknown_form"_s);
    return errorAnswer(400, u"parameter/error"_s);
  }
  const QJsonObject authorize = body.value(u"authorize"_s).toObject();
  const QString code = authorize.value(u"code"_s).toString();
  const bool wechat = authorize.value(u"type"_s).toString() == u"wechat"_s;
  const QString form = wechat ? u"wechat"_s : u"external"_s;
  const QString name = (wechat ? state.wechatCodes : state.externalCodes).value(code);
  StandinAccountUser* user = code.isEmpty() ? nullptr : state.userByName(name);
  if (!user) {
    logVerdict(call, route, form + u":not_bound"_s);
    return errorAnswer(401, wechat ? u"user/wechat_mobile_bind_notexist"_s
                                   : u"user/huawei_mobile_bind_notexist"_s);
  }
  return tokenAnswer(state, call, *user, route, form);
}

std::optional<StandinAnswer> answerAuthorization(AccountStandinState& state,
                                                 const StandinRouteCall& call) {
  if (!hasAppId(call)) {
    logVerdict(call, u"authorization"_s, u"app_id"_s);
    return errorAnswer(400, u"app/invalid_app_id"_s);
  }
  const QJsonDocument document = QJsonDocument::fromJson(call.request.body);
  if (!document.isObject()) {
    logVerdict(call, u"authorization"_s, u"bad_body"_s);
    return errorAnswer(400, u"parameter/error"_s);
  }
  const QJsonObject body = document.object();
  return body.contains(u"type"_s) ? codeSignIn(state, call, body)
                                  : passwordSignIn(state, call, body);
}

std::optional<StandinAnswer> answerRefresh(AccountStandinState& state,
                                           const StandinRouteCall& call) {
  const QString route = u"authorize/refreshing"_s;
  if (!hasAppId(call)) {
    logVerdict(call, route, u"app_id"_s);
    return errorAnswer(400, u"app/invalid_app_id"_s);
  }
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  const auto name = state.takeRefreshToken(body.value(u"refresh_token"_s).toString());
  const StandinAccountUser* user = name ? state.userByName(*name) : nullptr;
  if (!user) {
    logVerdict(call, route, u"unknown_refresh_token"_s);
    return errorAnswer(401, u"lt/refresh_token_invalid"_s);
  }
  QJsonObject answer = state.issue(*user, call.ports, call.ports.value(call.host));
  if (state.settings.refreshNonJwt) {
    answer.insert(u"access_token"_s, u"standin-not-a-jwt"_s);
  }
  logVerdict(call, route, u"ok"_s);
  return accountAnswer(200, answer);
}

std::optional<StandinAnswer> answerPassport(AccountStandinState& state,
                                            const StandinRouteCall& call) {
  if (!hasAppId(call)) return errorAnswer(400, u"app/invalid_app_id"_s);
  const StandinAccountUser* user = bearerUser(state, call);
  if (!user) return errorAnswer(401, u"lt/invalid_access_token"_s);
  if (state.settings.passportCode != u"0"_s) {
    return accountAnswer(200, {{u"code"_s, state.settings.passportCode}});
  }
  return accountAnswer(200, {{u"code"_s, u"0"_s},
                             {u"data"_s, QJsonObject{{u"userid"_s, user->userId},
                                                     {u"account"_s, user->name},
                                                     {u"nick"_s, user->nick},
                                                     {u"is_personal_service"_s, 1}}}});
}

std::optional<StandinAnswer> answerUserUpdate(AccountStandinState& state,
                                              const StandinRouteCall& call) {
  if (!hasAppId(call)) return errorAnswer(400, u"app/invalid_app_id"_s);
  StandinAccountUser* user = bearerUser(state, call);
  if (!user) return errorAnswer(401, u"lt/invalid_access_token"_s);
  if (call.request.path != u"/users/"_s + user->userId) {
    return errorAnswer(403, u"user/forbidden"_s);
  }
  const QJsonValue nick = QJsonDocument::fromJson(call.request.body).object().value(u"nick"_s);
  if (!nick.isString()) return errorAnswer(400, u"parameter/error"_s);
  user->nick = nick.toString();
  return accountAnswer(200, {});
}

// The seed's own service of an account in the answer's blocks: grade, names, expiry and team role
// in "service", the badge (served by this listener under "/service-icons/") and the guide beside
// them.
void addOwnService(QJsonObject& answer, const StandinAccountUser& user, const StandinRouteCall& call) {
  const QJsonObject& own = user.service;
  QJsonObject extends{{u"grade_name"_s, own.value(u"grade"_s).toString(u"free"_s)},
                      {u"teaminfo"_s, QJsonObject{{u"member"_s, QJsonObject{{u"is_creator"_s,
                                                                              own.value(u"team_creator"_s).toBool() ? 1 : 0}}}}}};
  if (own.value(u"product_name"_s).isObject()) extends.insert(u"product_name"_s, own.value(u"product_name"_s));
  QJsonObject service = answer.value(u"service"_s).toObject();
  service.insert(u"expiredate"_s, own.contains(u"expiredate"_s) ? own.value(u"expiredate"_s).toInteger() : user.expireDate);
  service.insert(u"extends"_s, extends);
  // "personal" unless the seed names the plan's group ("team").
  if (own.value(u"product_group"_s).isString()) service.insert(u"product_group"_s, own.value(u"product_group"_s));
  answer.insert(u"service"_s, service);
  const QString icon = own.value(u"icon"_s).toString();
  if (!icon.isEmpty()) {
    const QString scheme = call.serverName.isEmpty() ? u"http"_s : u"https"_s;
    const QString address =
        scheme + u"://127.0.0.1:"_s + QString::number(call.ports.value(call.host)) + u"/service-icons/"_s + icon;
    answer.insert(u"icon"_s, address);
  }
  if (own.contains(u"service_guide"_s)) answer.insert(u"service_guide"_s, own.value(u"service_guide"_s));
}

std::optional<StandinAnswer> answerMeExtend(AccountStandinState& state,
                                            const StandinRouteCall& call) {
  if (!hasAppId(call)) return errorAnswer(400, u"app/invalid_app_id"_s);
  const StandinAccountUser* user = bearerUser(state, call);
  if (!user) return errorAnswer(401, u"lt/invalid_access_token"_s);
  const quint16 clientApiPort = call.ports.value(state.settings.clientApiHost,
                                                 call.ports.value(call.host));
  QJsonObject details{{u"account"_s, user->name},
                      {u"nick"_s, user->nick},
                      {u"userid"_s, user->userId},
                      {u"isinitpw"_s, user->initPassword ? 1 : 0},
                      {u"isauthorizeweixin"_s, user->wechatBound ? 1 : 0}};
  if (!user->bindMobile.isEmpty()) details.insert(u"bindmobile"_s, user->bindMobile);
  if (!user->mobile.isEmpty()) details.insert(u"mobile"_s, user->mobile);
  if (!user->email.isEmpty()) details.insert(u"email"_s, user->email);
  QJsonObject answer{
      {u"user"_s, details},
      {u"service"_s,
       QJsonObject{{u"userid"_s, user->userId},
                   {u"serviceid"_s, 1},
                   {u"productid"_s, 0},
                   {u"level"_s, 0},
                   {u"expiredate"_s, user->expireDate},
                   {u"product_group"_s, u"personal"_s},
                   {u"extends"_s, user->plan.isEmpty()
                                      ? QJsonObject{{u"grade_name"_s, u"free"_s}}
                                      : QJsonObject{{u"grade_name"_s, u"pro"_s},
                                                    {u"product_name"_s, QJsonObject{{u"en"_s, user->plan},
                                                                                   {u"zh_cn"_s, user->plan},
                                                                                   {u"zh_tw"_s, user->plan}}}}}}},
      {u"utils"_s,
       QJsonObject{{u"client_api"_s, QString(u"127.0.0.1:"_s + QString::number(clientApiPort))}}},
      {u"icon"_s, u""_s}};
  if (user->betaInvited) {
    QJsonObject utils = answer.value(u"utils"_s).toObject();
    utils.insert(u"beta_invited"_s, u"1"_s);
    answer.insert(u"utils"_s, utils);
  }
  if (!user->service.isEmpty()) addOwnService(answer, *user, call);
  const QJsonObject& replaced = state.settings.meExtend;
  for (auto it = replaced.begin(); it != replaced.end(); ++it) {
    if (it.value().isNull()) {
      answer.remove(it.key());
    } else {
      answer.insert(it.key(), it.value());
    }
  }
  return accountAnswer(200, answer);
}

}  // namespace account_routes_detail

void registerAccountRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& state) {
  using namespace account_routes_detail;
  const auto bind = [state](auto handler) {
    return [state, handler](const StandinRouteCall& call) { return handler(*state, call); };
  };
  routes.add(u"POST"_s, u"/authorization"_s, bind(&answerAuthorization));
  routes.add(u"POST"_s, u"/authorize/refreshing"_s, bind(&answerRefresh));
  routes.add(u"GET"_s, u"/passport/me"_s, bind(&answerPassport));
  routes.add(u"PUT"_s, u"/users/*"_s, bind(&answerUserUpdate));
  routes.add(u"GET"_s, u"/console/me-extend"_s, bind(&answerMeExtend));
  for (const QString& name : {u"account.addUser"_s, u"account.addCode"_s,
                              u"account.addInterior"_s, u"account.set"_s, u"account.issue"_s,
                              u"account.revoke"_s, u"account.expire"_s}) {
    routes.addCommand(name, [state](const QJsonObject& request, const QHash<QString, quint16>& ports) {
      return state->command(request, ports);
    });
  }
  routes.addResetHook([state] { state->reset(); });
}

}  // namespace vn::backend
