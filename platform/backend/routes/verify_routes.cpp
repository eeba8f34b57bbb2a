/*
 * Imitates two code-verification flows, one for a contact and one for a second factor, each with a
 * send step and a check step. The handlers parse the request body as JSON, check the types of its
 * fields, and answer success or an error. The send steps generate and store no code, so a check
 * works without an earlier send and compares only with the code currently held in that flow's
 * state object. The route, the control command and the reset hook of a flow share that object,
 * which is how a command changes what later checks accept.
 */
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <memory>

#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace verify_routes_detail {

// Hashes the UTF-8 bytes and gives 32 lower-case hex digits. Checksums are compared as exact text,
// so the same digest in upper case does not match.
QString md5Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// A missing field arrives as an undefined value and equals neither text, so this also serves as
// the presence check. The comparison is case-sensitive.
bool isMethod(const QJsonValue& value) { return value == u"mobile"_s || value == u"email"_s; }

// Why a contact send-code request is refused; empty when its checksum holds. The key is the
// installation setting the client signs with, so both sides agree by configuration alone.
QString sendCodeProblem(const QJsonObject& body) {
  static const QRegularExpression kDigits(u"^[0-9]+$"_s);
  // The time must be a JSON string: a number such as 1700 turns into empty text here and ends as
  // "checksum/missing".
  const QString time = body.value(u"time"_s).toString();
  const QString checksum = body.value(u"checksum"_s).toString();
  if (!isMethod(body.value(u"method"_s)) || !body.value(u"target"_s).isString()) return u"params/invalid"_s;
  if (!kDigits.match(time).hasMatch() || checksum.isEmpty()) return u"checksum/missing"_s;
  const QString key = vn::platform::installSetting(u"verify_form"_s, u"send_code_key"_s);
  // Without a configured key the request is refused, rather than compared with a checksum made
  // from an empty key.
  if (key.isEmpty()) return u"checksum/no_key"_s;
  // With key "k", method "mobile", target "555" and time "10", the inner hash covers "55510" and
  // the outer one covers "kmobile" followed by the inner hash's 32 hex digits.
  const QString expected =
      md5Hex(key + body.value(u"method"_s).toString() + md5Hex(body.value(u"target"_s).toString() + time));
  if (checksum != expected) return u"checksum/invalid"_s;
  return {};
}

std::optional<StandinAnswer> answerContactSendCode(const StandinRouteCall& call) {
  // A body that is not a JSON object becomes an empty object, which then fails the method check as
  // "params/invalid".
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  const QString problem = sendCodeProblem(body);
  call.log.append({{u"route"_s, u"users/verify/send-code"_s},
                   {u"checksum"_s, problem.isEmpty() ? u"valid"_s : problem}});
  if (!problem.isEmpty()) return jsonAnswer(403, QJsonObject{{u"error"_s, problem}});
  return jsonAnswer(200, QJsonObject{{u"medium"_s, u"sms"_s}});
}

// The second-factor code the stand-in accepts; a control command sets another.
struct TwiceState {
  QString code = u"123456"_s;
};

std::optional<StandinAnswer> answerTwiceSendCode(const StandinRouteCall& call) {
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  // The count flag must be a JSON boolean; the text "true" is refused.
  const bool valid = body.value(u"client_id"_s).isString() && isMethod(body.value(u"method"_s)) &&
                     body.value(u"with_count"_s).isBool();
  // Only a refusal adds an entry: the call itself already shows what was sent.
  if (!valid) {
    call.log.append({{u"route"_s, u"twice/sendcode"_s}, {u"params"_s, u"invalid"_s}});
    return jsonAnswer(400, QJsonObject{{u"error"_s, u"params/invalid"_s}});
  }
  return jsonAnswer(200, QJsonObject{{u"sent"_s, true}});
}

std::optional<StandinAnswer> answerTwiceCheckCode(const StandinRouteCall& call, const TwiceState& state) {
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  if (!body.value(u"client_id"_s).isString() || !isMethod(body.value(u"method"_s)) ||
      !body.value(u"account"_s).isString() || !body.value(u"code"_s).isString()) {
    call.log.append({{u"route"_s, u"twice/checkcode"_s}, {u"code"_s, u"params/invalid"_s}});
    return jsonAnswer(400, QJsonObject{{u"error"_s, u"params/invalid"_s}});
  }
  // The client id, method and account are checked for type only; the code alone decides the
  // result, by exact text comparison.
  const bool accepted = body.value(u"code"_s).toString() == state.code;
  call.log.append({{u"route"_s, u"twice/checkcode"_s}, {u"code"_s, accepted ? u"valid"_s : u"invalid"_s}});
  if (!accepted) return jsonAnswer(400, QJsonObject{{u"error"_s, u"code/invalid"_s}});
  // Built by hand because a 204 answer carries no JSON body.
  StandinAnswer answer;
  answer.status = 204;
  return answer;
}

// The contact code the check accepts; "verify.contact_code" sets another.
struct ContactState {
  QString code = u"123456"_s;
};

std::optional<StandinAnswer> answerContactCheckCode(const StandinRouteCall& call, const ContactState& state) {
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  if (!isMethod(body.value(u"method"_s)) || !body.value(u"target"_s).isString() ||
      !body.value(u"checkcode"_s).isString()) {
    call.log.append({{u"route"_s, u"users/verify/check-code"_s}, {u"code"_s, u"params/invalid"_s}});
    // The client receives "parameter/error" while the log entry says "params/invalid", so the two
    // texts must be matched separately.
    return jsonAnswer(400, QJsonObject{{u"error"_s, u"parameter/error"_s}});
  }
  const bool accepted = body.value(u"checkcode"_s).toString() == state.code;
  call.log.append({{u"route"_s, u"users/verify/check-code"_s}, {u"code"_s, accepted ? u"valid"_s : u"invalid"_s}});
  if (!accepted) return jsonAnswer(400, QJsonObject{{u"error"_s, u"verify/code_error"_s}});
  StandinAnswer answer;
  answer.status = 204;
  return answer;
}

}  // namespace verify_routes_detail

void registerVerifyRoutes(StandinRoutes& routes) {
  using namespace verify_routes_detail;
  // The lambdas below hold copies of this pointer, which keeps the state alive after this function
  // returns.
  auto state = std::make_shared<TwiceState>();
  routes.add(u"POST"_s, u"/users/verify/send-code"_s, &answerContactSendCode);
  auto contact = std::make_shared<ContactState>();
  routes.add(u"POST"_s, u"/users/verify/check-code"_s,
             [contact](const StandinRouteCall& call) { return answerContactCheckCode(call, *contact); });
  // {"cmd":"verify.contact_code","code":"..."}: the contact code the check accepts from now on.
  routes.addCommand(u"verify.contact_code"_s, [contact](const QJsonObject& request, const QHash<QString, quint16>&) {
    // A refused command leaves the previous code in force. Empty text is accepted, and then only
    // an empty code passes the check.
    if (!request.value(u"code"_s).isString()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"code must be text"_s}};
    contact->code = request.value(u"code"_s).toString();
    return QJsonObject{{u"ok"_s, true}};
  });
  // Assigns into the shared object instead of replacing the pointer, so the route and the command
  // both see the default code again.
  routes.addResetHook([contact] { *contact = ContactState{}; });
  routes.add(u"POST"_s, u"/twice/sendcode"_s, &answerTwiceSendCode);
  routes.add(u"PUT"_s, u"/twice/checkcode"_s,
             [state](const StandinRouteCall& call) { return answerTwiceCheckCode(call, *state); });
  // {"cmd":"verify.twice_code","code":"..."}: the code the check accepts from now on.
  routes.addCommand(u"verify.twice_code"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QJsonValue code = request.value(u"code"_s);
    if (!code.isString()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"code must be text"_s}};
    state->code = code.toString();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([state] { *state = TwiceState{}; });
}

}  // namespace vn::backend
