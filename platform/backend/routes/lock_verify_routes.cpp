// The account checks of the app lock's unlock page: the account password (as its MD5) and the code
// sent to the account's phone or mail address.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "account_standin_state.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace lock_verify_routes_detail {

// The contact code the check accepts; a control command sets another.
struct ContactCodeState {
  QString code = u"246810"_s;
};

std::optional<StandinAnswer> answerPasswordVerification(AccountStandinState& accounts, const StandinRouteCall& call) {
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  const QString account = body.value(u"account"_s).toString();
  const bool isMd5 = body.value(u"ismd5"_s).toBool(false);
  const StandinAccountUser* user = accounts.userByName(account);
  // Only MD5 digests are compared: a plain password never matches.
  const bool matched = user != nullptr && isMd5 && !user->passwordMd5.isEmpty() &&
                       body.value(u"password"_s).toString() == user->passwordMd5;
  call.log.append({{u"route"_s, u"password/verification"_s},
                   {u"account"_s, account},
                   {u"ismd5"_s, isMd5},
                   {u"matched"_s, matched}});
  if (!matched) return jsonAnswer(403, QJsonObject{{u"error"_s, u"password/invalid"_s}});
  return jsonAnswer(200, QJsonObject{{u"verified"_s, true}});
}

std::optional<StandinAnswer> answerContactCheckCode(const StandinRouteCall& call, const ContactCodeState& state) {
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  const QString code = body.value(u"checkcode"_s).toString().trimmed();
  QString outcome = u"valid"_s;
  if (code.isEmpty()) {
    outcome = u"verify/empty_code"_s;
  } else if (code != state.code) {
    outcome = u"verify/code_error"_s;
  }
  call.log.append({{u"route"_s, u"users/verify/check-code"_s},
                   {u"method"_s, body.value(u"method"_s)},
                   {u"code"_s, outcome}});
  if (outcome != u"valid"_s) return jsonAnswer(400, QJsonObject{{u"error"_s, outcome}});
  StandinAnswer answer;
  answer.status = 204;
  return answer;
}

}  // namespace lock_verify_routes_detail

void registerLockVerifyRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts) {
  using namespace lock_verify_routes_detail;
  auto state = std::make_shared<ContactCodeState>();
  routes.add(u"POST"_s, u"/password/verification"_s,
             [accounts](const StandinRouteCall& call) { return answerPasswordVerification(*accounts, call); });
  routes.add(u"POST"_s, u"/users/verify/check-code"_s,
             [state](const StandinRouteCall& call) { return answerContactCheckCode(call, *state); });
  // {"cmd":"verify.contact_code","code":"..."}: the code the contact check accepts from now on.
  routes.addCommand(u"verify.contact_code"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QJsonValue code = request.value(u"code"_s);
    if (!code.isString()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"code must be text"_s}};
    state->code = code.toString();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([state] { *state = ContactCodeState{}; });
}

}  // namespace vn::backend
