// Remote-access authorisation: the owner's answers ("/app-credit/set-credit": an acceptance is
// completed by the calling PC, refusals count per controller client id), the withdrawal of
// a pending request ("/app-credit/cancel-credit-auth"), the account's authorised phones
// ("/app-credit/credit-app", {"credits":[...]}), the QR check and bind ("/cgi-bin/credit", a form
// body: "check" answers a key and an id per host, "bind" 2xx and logs the host's key), the QR status notice (its
// client_id, device_token, remote_id, fastcode and tempory_pwd in the call log) and the
// apply notice to the phones ("/app-credit/apply-open-notify": 150724622 while the account has no
// authorised phone). The phones of each account start as its seed's "credits" and come back to
// them on a reset. Every call is in the call log; rules script other answers. Commands:
//   credit.setCredits {"userId","credits":[...]}: the account's phones ("" is an unsigned caller)
//   credit.checkCode {"code"}: the code the next checks answer (134340642, 134340643); 0 clears

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <memory>

#include "account_standin_state.h"
#include "standin_seed.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace credit_routes_detail {

struct CreditStandinState {
  QHash<QString, QJsonArray> credits;  // by user id
  QHash<QString, qint64> refusedCounts;  // set-credit refusals by controller client id
  qint64 checkCode = 0;
  int serial = 0;
};

// The caller's user id; empty without a known bearer token.
QString callerUserId(AccountStandinState& accounts, const StandinRouteCall& call) {
  const QString header = call.request.header(u"authorization"_s);
  if (!header.startsWith(u"Bearer "_s)) return {};
  const StandinAccountUser* user = accounts.userByAccessToken(header.mid(7));
  return user ? user->userId : QString();
}

QHash<QString, QString> formOf(const QByteArray& body) {
  QHash<QString, QString> form;
  const QUrlQuery query(QString::fromUtf8(body));
  for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) form.insert(name, value);
  return form;
}

std::optional<StandinAnswer> answerCgiCredit(CreditStandinState& state, const StandinRouteCall& call) {
  const QHash<QString, QString> form = formOf(call.request.body);
  const QString action = form.value(u"action"_s);
  const QString clientId = form.value(u"clientid"_s);
  QJsonObject line{{u"route"_s, u"cgi-bin/credit"_s}, {u"action"_s, action}, {u"clientid"_s, clientId}};
  // A successful bind records the key it bound for its host (the log keeps keys as digests).
  if (action == u"bind"_s && !clientId.isEmpty() && !form.value(u"credit_key"_s).isEmpty()) {
    line.insert(u"remote_id"_s, form.value(u"remote_id"_s));
    line.insert(u"credit_key"_s, form.value(u"credit_key"_s));
  }
  call.log.append(line);
  if (clientId.isEmpty()) return jsonAnswer(400, QJsonObject{{u"error"_s, u"parameter/error"_s}});
  if (action == u"check"_s) {
    if (state.checkCode != 0) return jsonAnswer(200, QJsonObject{{u"code"_s, state.checkCode}});
    const QString host = form.value(u"remote_id"_s, clientId);
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0},
                                       {u"credit_key"_s, QString(u"standin-key-"_s + host)},
                                       {u"credit_auth_id"_s, QString(u"auth-"_s + QString::number(++state.serial))}});
  }
  if (action == u"bind"_s) {
    if (form.value(u"credit_key"_s).isEmpty()) {
      return jsonAnswer(400, QJsonObject{{u"error"_s, u"parameter/error"_s}});
    }
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
  }
  return jsonAnswer(400, QJsonObject{{u"error"_s, u"parameter/error"_s}});
}

CreditStandinState seededState(const std::shared_ptr<const StandinSeed>& seed) {
  CreditStandinState state;
  if (!seed) return state;
  for (const SeedAccount& account : seed->accounts()) {
    const SeedAccountData* data = seed->forUser(account.userId);
    if (data != nullptr && !data->credits.isEmpty()) state.credits.insert(account.userId, data->credits);
  }
  return state;
}

}  // namespace credit_routes_detail

void registerCreditRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts,
                          const std::shared_ptr<const StandinSeed>& seed) {
  using namespace credit_routes_detail;
  auto state = std::make_shared<CreditStandinState>(seededState(seed));
  routes.add(u"POST"_s, u"/app-credit/set-credit"_s, [state](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
    const QString clientId = body.value(u"client_id"_s).toString();
    if (clientId.isEmpty()) {
      return jsonAnswer(400, QJsonObject{{u"error"_s, u"parameter/error"_s}});
    }
    // An acceptance is completed by the calling PC (its own client id); each refusal of a
    // controller counts, so that the third shows the repeated-refusal state.
    const int type = body.value(u"credit_type"_s).toInt();
    const qint64 refused = type == 2 ? ++state->refusedCounts[clientId] : state->refusedCounts.value(clientId);
    const QString caller = call.request.header(u"ex-clientid"_s);
    return jsonAnswer(200, QJsonObject{{u"credit_auth_id"_s, body.value(u"credit_auth_id"_s)},
                                       {u"remote_id"_s, body.value(u"remote_id"_s)},
                                       {u"remote_name"_s, u"standin-host"_s},
                                       {u"op_client_id"_s, caller.isEmpty() ? clientId : caller},
                                       {u"work_status"_s, 1},
                                       {u"refused_count"_s, refused}});
  });
  routes.add(u"POST"_s, u"/app-credit/cancel-credit-auth"_s,
             [](const StandinRouteCall&) -> std::optional<StandinAnswer> { return jsonAnswer(200, QJsonObject{}); });
  routes.add(u"GET"_s, u"/app-credit/credit-app"_s,
             [state, accounts](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               return jsonAnswer(200, QJsonObject{{u"credits"_s, state->credits.value(callerUserId(*accounts, call))}});
             });
  routes.add(u"POST"_s, u"/cgi-bin/credit"_s,
             [state](const StandinRouteCall& call) { return answerCgiCredit(*state, call); });
  routes.add(u"POST"_s, u"/app-credit/qrcode-status-notify"_s,
             [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               // What the owner's approval page told: a JSON body or a form, logged as it came.
               const QJsonObject json = QJsonDocument::fromJson(call.request.body).object();
               const QHash<QString, QString> form = formOf(call.request.body);
               QJsonObject line{{u"route"_s, u"app-credit/qrcode-status-notify"_s}};
               for (const QString& name :
                    {u"client_id"_s, u"device_token"_s, u"remote_id"_s, u"fastcode"_s, u"tempory_pwd"_s}) {
                 if (json.contains(name)) {
                   line.insert(name, json.value(name));
                 } else if (form.contains(name)) {
                   line.insert(name, form.value(name));
                 }
               }
               call.log.append(line);
               return jsonAnswer(200, QJsonObject{});
             });
  routes.add(u"POST"_s, u"/app-credit/apply-open-notify"_s,
             [state, accounts](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               if (state->credits.value(callerUserId(*accounts, call)).isEmpty()) {
                 return jsonAnswer(400, QJsonObject{{u"code"_s, 150724622}, {u"error"_s, u"credit/no_app"_s}});
               }
               return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
             });
  routes.addCommand(u"credit.setCredits"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    state->credits.insert(request.value(u"userId"_s).toString(), request.value(u"credits"_s).toArray());
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"credit.checkCode"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    state->checkCode = request.value(u"code"_s).toInteger();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([state, seed] { *state = seededState(seed); });
}

}  // namespace vn::backend
