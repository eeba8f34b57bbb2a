// The registration family of the account back end: an account created from an external
// provider's code ("users/register"), the binding and unbinding of an external provider
// ("users/third-party/authorize/bind", DELETE "/authorize/<type>"), the profile update
// ("/users/userinfo/update") and the account web site's registration page ("/register").
// A phone binding ("bindmobile") takes the contact code the stand-in accepts ("123456" unless
// "register.bindCode" {"code"} sets another); a number another account holds is answered 403
// "parameter/illegal" unless "isforcible" (MD5 of the user id and the installation setting
// [account] force_bind_key) comes along, and 403 "user/forbid_operation" when that account has no
// other way in; then the number moves. "register.wechatAnswers" {"answers":[{"status","error"}]}
// queues the next WeChat bindings' refusals; an accepted one binds WeChat, which DELETE
// "/authorize/wechat" undoes.
// The registration's answer is scripted with "register.set" {"form","account","skey"}:
// "form" "object" (200 {"interior":{"skey"},"account"}), "noObject" (200 without a data object)
// or "created" (201 with the object); the next registration then creates that account.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPair>

#include <iterator>
#include <memory>

#include "account_route_helpers.h"
#include "account_standin_state.h"
#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace register_routes_detail {

using namespace account_routes_detail;

struct RegisterScript {
  QString form = u"object"_s;
  QString account;  // empty: a fresh name per registration
  QString skey;     // empty: a fresh key per registration
  int serial = 0;
  QString bindCode = u"123456"_s;
  QList<QPair<int, QString>> wechatAnswers;  // the next bindings' refusals, first first
};

QString md5Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool fromThisApp(const StandinRouteCall& call) {
  return call.request.header(u"x-authorize-app"_s) == u"vornicpc"_s;
}

// A JSON object whose "authorize" is an object with a "type" text.
std::optional<QJsonObject> authorizeBody(const StandinRouteCall& call) {
  const QJsonDocument document = QJsonDocument::fromJson(call.request.body);
  if (!document.isObject()) return std::nullopt;
  const QJsonValue authorize = document.object().value(u"authorize"_s);
  if (!authorize.isObject() || !authorize.toObject().value(u"type"_s).isString()) {
    return std::nullopt;
  }
  return document.object();
}

std::optional<StandinAnswer> answerRegister(AccountStandinState& state, RegisterScript& script,
                                            const StandinRouteCall& call) {
  const QString route = u"users/register"_s;
  if (!hasAppId(call)) {
    logVerdict(call, route, u"app_id"_s);
    return errorAnswer(400, u"app/invalid_app_id"_s);
  }
  if (!fromThisApp(call)) {
    logVerdict(call, route, u"authorize_app"_s);
    return errorAnswer(400, u"app/invalid_authorize_app"_s);
  }
  if (!authorizeBody(call)) {
    logVerdict(call, route, u"bad_body"_s);
    return errorAnswer(400, u"parameter/error"_s);
  }
  ++script.serial;
  const QString name = script.account.isEmpty() ? u"reg-"_s + QString::number(script.serial)
                                                : script.account;
  const QString skey = script.skey.isEmpty() ? u"skey-"_s + QString::number(script.serial)
                                             : script.skey;
  if (!state.userByName(name)) {
    state.command({{u"cmd"_s, u"account.addUser"_s},
                   {u"name"_s, name},
                   {u"password"_s, QString(u"pw-"_s + skey)},
                   {u"userid"_s, QString(u"9"_s + QString::number(script.serial))},
                   {u"nick"_s, name}},
                  call.ports);
  }
  state.interiorSkeys.insert(name, skey);
  logVerdict(call, route, script.form);
  if (script.form == u"noObject"_s) {
    StandinAnswer answer;
    answer.status = 200;
    return answer;
  }
  const QJsonObject body{{u"interior"_s, QJsonObject{{u"skey"_s, skey}}}, {u"account"_s, name}};
  return accountAnswer(script.form == u"created"_s ? 201 : 200, body);
}

StandinAnswer noContent() {
  StandinAnswer answer;
  answer.status = 204;
  return answer;
}

std::optional<StandinAnswer> answerBind(AccountStandinState& state, RegisterScript& script,
                                        const StandinRouteCall& call) {
  const QString route = u"users/third-party/authorize/bind"_s;
  if (!hasAppId(call) || call.request.header(u"x-authorize-app"_s).isEmpty()) {
    logVerdict(call, route, u"app_id"_s);
    return errorAnswer(400, u"app/invalid_app_id"_s);
  }
  const StandinAccountUser* user = bearerUser(state, call);
  if (!user) {
    logVerdict(call, route, u"token"_s);
    return errorAnswer(401, u"lt/invalid_access_token"_s);
  }
  const auto body = authorizeBody(call);
  if (!body) {
    logVerdict(call, route, u"bad_body"_s);
    return errorAnswer(400, u"parameter/error"_s);
  }
  const QJsonObject authorize = body->value(u"authorize"_s).toObject();
  const QString code = authorize.value(u"code"_s).toString();
  const bool wechat = authorize.value(u"type"_s).toString() == u"wechat"_s;
  if (wechat && !script.wechatAnswers.isEmpty()) {
    const QPair<int, QString> refusal = script.wechatAnswers.takeFirst();
    logVerdict(call, route, refusal.second);
    return errorAnswer(refusal.first, refusal.second);
  }
  if (wechat && !code.isEmpty()) {
    state.wechatCodes.insert(code, user->name);
    if (StandinAccountUser* bound = state.userByName(user->name)) bound->wechatBound = true;
  }
  logVerdict(call, route, authorize.value(u"exclusive"_s).toBool(true) ? u"ok"_s : u"ok:shared"_s);
  return noContent();
}

// The phone binding of `user`: the code, then who holds the number.
std::optional<StandinAnswer> bindMobile(AccountStandinState& state, const RegisterScript& script,
                                        StandinAccountUser& user, const QJsonObject& body,
                                        const StandinRouteCall& call) {
  const QString route = u"users/userinfo/update"_s;
  const QString number = body.value(u"bindmobile"_s).toString();
  if (number.isEmpty()) {
    logVerdict(call, route, u"parameter/missing_required"_s);
    return errorAnswer(400, u"parameter/missing_required"_s);
  }
  if (body.value(u"code"_s).toString() != script.bindCode) {
    logVerdict(call, route, u"verify/code_error"_s);
    return errorAnswer(400, u"verify/code_error"_s);
  }
  StandinAccountUser* holder = state.userByBindMobile(number);
  if (holder != nullptr && holder->name != user.name) {
    if (!body.contains(u"isforcible"_s)) {
      logVerdict(call, route, u"parameter/illegal"_s);
      return errorAnswer(403, u"parameter/illegal"_s);
    }
    if (holder->initPassword && !holder->wechatBound) {
      logVerdict(call, route, u"user/forbid_operation"_s);
      return errorAnswer(403, u"user/forbid_operation"_s);
    }
    const QString proof =
        md5Hex(user.userId + vn::platform::installSetting(u"account"_s, u"force_bind_key"_s));
    if (body.value(u"isforcible"_s).toString() != proof) {
      logVerdict(call, route, u"verify/invalid_authorize"_s);
      return errorAnswer(403, u"verify/invalid_authorize"_s);
    }
    holder->bindMobile.clear();
  }
  user.bindMobile = number;
  user.mobile = number;
  logVerdict(call, route, holder != nullptr && holder->name != user.name ? u"ok:moved"_s : u"ok"_s);
  return noContent();
}

std::optional<StandinAnswer> answerUserInfoUpdate(AccountStandinState& state, const RegisterScript& script,
                                                  const StandinRouteCall& call) {
  const QString route = u"users/userinfo/update"_s;
  if (!hasAppId(call)) return errorAnswer(400, u"app/invalid_app_id"_s);
  StandinAccountUser* caller = bearerUser(state, call);
  if (!caller) {
    logVerdict(call, route, u"token"_s);
    return errorAnswer(401, u"lt/invalid_access_token"_s);
  }
  static const QStringList types{u"bindmobile"_s, u"bindemail"_s, u"mobile"_s,
                                 u"email"_s,      u"password"_s,  u"outhbindmobile"_s};
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  if (!types.contains(body.value(u"type"_s).toString())) {
    logVerdict(call, route, u"bad_type"_s);
    return errorAnswer(400, u"parameter/error"_s);
  }
  if (body.value(u"type"_s).toString() == u"bindmobile"_s) return bindMobile(state, script, *caller, body, call);
  logVerdict(call, route, u"ok"_s);
  return noContent();
}

std::optional<StandinAnswer> answerAuthorizeDelete(AccountStandinState& state,
                                                   const StandinRouteCall& call) {
  const QString route = u"authorize/delete"_s;
  const StandinAccountUser* user = bearerUser(state, call);
  if (!user) {
    logVerdict(call, route, u"token"_s);
    return errorAnswer(401, u"lt/invalid_access_token"_s);
  }
  if (!call.request.header(u"content-type"_s).startsWith(u"application/x-www-form-urlencoded"_s)) {
    logVerdict(call, route, u"content_type"_s);
    return errorAnswer(415, u"parameter/content_type"_s);
  }
  if (call.request.path == u"/authorize/wechat"_s) {
    for (auto it = state.wechatCodes.begin(); it != state.wechatCodes.end();) {
      it = it.value() == user->name ? state.wechatCodes.erase(it) : std::next(it);
    }
    if (StandinAccountUser* unbound = state.userByName(user->name)) unbound->wechatBound = false;
  }
  logVerdict(call, route, u"ok"_s);
  return accountAnswer(200, {});
}

std::optional<StandinAnswer> answerRegisterPage(const StandinRouteCall& call) {
  logVerdict(call, u"register_page"_s, u"ok"_s);
  StandinAnswer answer;
  answer.status = 200;
  answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
  answer.body =
      "<!doctype html><html><head><meta charset=\"utf-8\"><title>Register</title></head>"
      "<body><h1>Register</h1><form><input name=\"mobile\"><button>Register</button></form>"
      "</body></html>";
  return answer;
}

}  // namespace register_routes_detail

void registerRegisterRoutes(StandinRoutes& routes,
                            const std::shared_ptr<AccountStandinState>& state) {
  using namespace register_routes_detail;
  auto script = std::make_shared<RegisterScript>();
  routes.add(u"POST"_s, u"/users/register"_s, [state, script](const StandinRouteCall& call) {
    return answerRegister(*state, *script, call);
  });
  routes.add(u"POST"_s, u"/users/third-party/authorize/bind"_s,
             [state, script](const StandinRouteCall& call) { return answerBind(*state, *script, call); });
  routes.add(u"PUT"_s, u"/users/userinfo/update"_s, [state, script](const StandinRouteCall& call) {
    return answerUserInfoUpdate(*state, *script, call);
  });
  routes.add(u"DELETE"_s, u"/authorize/*"_s,
             [state](const StandinRouteCall& call) { return answerAuthorizeDelete(*state, call); });
  routes.add(u"GET"_s, u"/register"_s, &answerRegisterPage);
  routes.addCommand(u"register.set"_s, [script](const QJsonObject& request,
                                                const QHash<QString, quint16>&) {
    script->form = request.value(u"form"_s).toString(script->form);
    script->account = request.value(u"account"_s).toString(script->account);
    script->skey = request.value(u"skey"_s).toString(script->skey);
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"register.bindCode"_s, [script](const QJsonObject& request, const QHash<QString, quint16>&) {
    if (!request.value(u"code"_s).isString()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"code must be text"_s}};
    script->bindCode = request.value(u"code"_s).toString();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"register.wechatAnswers"_s, [script](const QJsonObject& request,
                                                          const QHash<QString, quint16>&) {
    for (const QJsonValue& value : request.value(u"answers"_s).toArray()) {
      const QJsonObject answer = value.toObject();
      script->wechatAnswers.append({answer.value(u"status"_s).toInt(403), answer.value(u"error"_s).toString()});
    }
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([script] { *script = RegisterScript(); });
}

}  // namespace vn::backend
