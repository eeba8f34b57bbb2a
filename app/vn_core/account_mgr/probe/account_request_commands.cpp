#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <stdexcept>

#include "account_probe.h"
#include "account_probe_commands.h"
#include "extension_service_on_vn_account.h"
#include "login_error.h"
#include "login_error_tips.h"
#include "p_http_error.h"
#include "std_token_request.h"
#include "std_token_request_by_code.h"
#include "std_token_request_by_we_chat_code.h"
#include "string_extensions.h"
#include "token_refresh_request.h"
#include "update_account_request.h"
#include "vn_account.h"
#include "vn_account_detail_request.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Counts what a probe account reports, so that a command can say whether a load told anyone.
class ProbeListener final : public IAccountStateListener, public IAccountInfoListener {
 public:
  void _callbackAccountStateModify(VNAccount&) override {}
  QCoro::Task<QString> _callbackAccountGetClientId() override { co_return QString(); }
  void _callbackAccountInfoModify(VNAccount&) override { ++infoCalls; }
  int infoCalls = 0;
};

QHash<const VNAccount*, std::shared_ptr<ProbeListener>>& listeners() {
  static QHash<const VNAccount*, std::shared_ptr<ProbeListener>> all;
  return all;
}

std::shared_ptr<VNAccount> makeProbeAccount(AuthToken token, const QString& name) {
  auto account = VNAccount::fromAuth(std::move(token), name);
  auto listener = std::make_shared<ProbeListener>();
  account->linkListeners(listener, listener);
  listeners().insert(account.get(), listener);
  return account;
}

// The token of "account" (a probe account) or of "token" (a token answer).
AuthToken tokenArgument(const AccountProbe& probe, const QJsonObject& args) {
  if (args.contains(u"token"_s)) {
    return AuthToken::fromJson(args.value(u"token"_s).toVariant());
  }
  const auto account = probe.account(args.value(u"account"_s).toString());
  if (!account || !account->token()) {
    throw std::invalid_argument("no such probe account with a token");
  }
  return *account->token();
}

QCborMap cborObject(const QJsonValue& value) {
  return QCborValue::fromJsonValue(value).toMap();
}

std::shared_ptr<BaseRequest> requestOf(const AccountProbe& probe, const QString& kind,
                                       const QJsonObject& args) {
  const QString clientId = args.value(u"clientId"_s).toString();
  const QString terminal = args.value(u"terminalName"_s).toString();
  if (kind == u"password"_s) {
    const QString md5 = args.contains(u"md5"_s)
                            ? args.value(u"md5"_s).toString()
                            : HashString::pexaMd5(args.value(u"password"_s).toString());
    return std::make_shared<StdTokenRequest>(args.value(u"name"_s).toString(), md5, clientId,
                                             terminal);
  }
  if (kind == u"code"_s) {
    if (args.value(u"type"_s).toString() == u"interior"_s) {
      return StdTokenRequestByCode::interior(
          args.value(u"code"_s).toString(), args.value(u"timestamp"_s).toInteger(),
          args.value(u"loginName"_s).toString(), clientId, terminal);
    }
    return StdTokenRequestByCode::external(cborObject(args.value(u"authorize"_s)), clientId,
                                           terminal);
  }
  if (kind == u"wechat"_s) {
    return std::make_shared<StdTokenRequestByWeChatCode>(
        args.value(u"code"_s).toString(), clientId, terminal,
        args.value(u"authorizeApp"_s).toString());
  }
  if (kind == u"refresh"_s) {
    return std::make_shared<TokenRefreshRequest>(tokenArgument(probe, args), clientId);
  }
  if (kind == u"detail"_s) {
    return std::make_shared<VNAccountDetailRequest>(tokenArgument(probe, args), clientId);
  }
  if (kind == u"update"_s) {
    return std::make_shared<UpdateAccountRequest>(tokenArgument(probe, args), clientId,
                                                  args.value(u"userId"_s).toString(),
                                                  args.value(u"nick"_s).toString());
  }
  throw std::invalid_argument("unknown request");
}

// The answer's body without its tokens: a token answer is shown by its summary.
QJsonObject bodyFields(const QCborValue& data, QJsonObject result) {
  if (data.isMap() && data.toMap().contains(u"access_token"_s)) {
    result.insert(u"token"_s, AccountProbe::tokenSummary(AuthToken::fromJson(data.toVariant())));
    QCborMap rest = data.toMap();
    rest.remove(u"access_token"_s);
    rest.remove(u"refresh_token"_s);
    result.insert(u"body"_s, rest.toJsonObject());
  } else {
    result.insert(u"body"_s, data.toJsonValue());
  }
  return result;
}

// "send <kind> <args>"; "keep" names a probe account that takes a token answer.
QCoro::Task<QJsonObject> sendCommand(AccountProbe& probe, QString text) {
  const qsizetype space = text.indexOf(u' ');
  const QString kind = space < 0 ? text : text.left(space);
  const QJsonObject args = AccountProbe::objectArgument(space < 0 ? QString() : text.mid(space + 1));
  const std::shared_ptr<BaseRequest> request = requestOf(probe, kind, args);
  QJsonObject result{{u"request"_s, kind}};
  try {
    auto call = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(call);
    result.insert(u"status"_s, response.statusCode.value_or(0));
    const QString keep = args.value(u"keep"_s).toString();
    if (!keep.isEmpty() && response.data.isMap()) {
      const AuthToken token = AuthToken::fromJson(response.data.toVariant());
      probe.setAccount(keep, makeProbeAccount(token, token.name()));
    }
    co_return bodyFields(response.data, result);
  } catch (const PHttpError& error) {
    const LoginError loginError = LoginError::fromError(error);
    result.insert(u"status"_s, error.code);
    result.insert(u"desc"_s, loginError.desc());
    result.insert(u"text"_s, LoginErrorTips::getLocalErrorText(loginError));
    co_return error.response() ? bodyFields(error.response()->data, result) : result;
  }
}

QJsonObject serviceFields(const VNAccount& account) {
  return {{u"userid"_s, account.userid()},
          {u"nick"_s, account.nick()},
          {u"serviceId"_s, account.serviceId()},
          {u"serviceProductid"_s, account.serviceProductid()},
          {u"serviceLevel"_s, account.serviceLevel()},
          {u"serviceGradeName"_s, account.serviceGradeName()},
          {u"serviceName"_s, account.serviceName().toJsonObject()},
          {u"isPersonal"_s, account.isPersonal()},
          {u"serviceIcon"_s, account.serviceIcon()},
          {u"needMobGrant"_s, account.needMobGrant()},
          {u"clientapi"_s, account.clientapi()},
          {u"hasServiceMap"_s, account.serviceMap().has_value()},
          {u"serviceExtKeys"_s, account.serviceExtMap()
                                    ? QJsonArray::fromStringList([&] {
                                        QStringList keys;
                                        for (const QCborValue& key : account.serviceExtMap()->keys())
                                          keys << key.toString();
                                        return keys;
                                      }())
                                    : QJsonArray()}};
}

// "service {"account", "token", "clientId", "addAccount", "force"}": a load for the probe
// account (made from "token" when given).
QCoro::Task<QJsonObject> serviceCommand(AccountProbe& probe, QString text) {
  const QJsonObject args = AccountProbe::objectArgument(text);
  const QString name = args.value(u"account"_s).toString(u"default"_s);
  if (args.contains(u"token"_s)) {
    probe.setAccount(name,
                     makeProbeAccount(AuthToken::fromJson(args.value(u"token"_s).toVariant()), name));
  }
  std::shared_ptr<VNAccount> account = probe.account(name);
  if (!account) {
    throw std::invalid_argument("no such probe account");
  }
  if (args.contains(u"clientId"_s)) {
    account->setClientId(args.value(u"clientId"_s).toString());
  }
  auto load = ExtensionServiceOnVNAccount::loadExtensionServiceInfo(
      account, args.value(u"addAccount"_s).toBool(), args.value(u"force"_s).toBool());
  const bool loaded = co_await std::move(load);
  QJsonObject result = serviceFields(*account);
  result.insert(u"result"_s, loaded);
  const auto listener = listeners().value(account.get());
  result.insert(u"infoCalls"_s, listener ? listener->infoCalls : 0);
  co_return result;
}

}  // namespace

void registerAccountRequestCommands(AccountProbe& probe) {
  probe.add(u"send"_s, &sendCommand);
  probe.add(u"service"_s, &serviceCommand);
  probe.add(u"called"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    co_return QJsonObject{{u"result"_s, ExtensionServiceOnVNAccount::hasCalledToday(args)}};
  });
}
