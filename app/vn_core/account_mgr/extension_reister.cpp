// The registration steps of VNRegister: the registration request, the first sign-in of the new
// account, and the two run together as the account manager does.

#include "p_http_error.h"
#include "pexa_map.h"
#include "std_auto_register_request.h"
#include "std_token_request_by_code.h"
#include "time_source.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "vn_register.h"

using namespace Qt::Literals::StringLiterals;

QCborMap VNRegister::interior() const {
  const QCborValue interior = _answer ? _answer->value(u"interior"_s) : QCborValue();
  QCborMap map = interior.isMap() ? interior.toMap() : QCborMap();
  map.insert(u"skey"_s, PexaMap(map).safeStringValue(u"skey"_s));
  return map;
}

QString VNRegister::autoRegisterAccount() const {
  return _answer ? PexaMap(*_answer).safeStringValue(u"account"_s) : QString();
}

QCoro::Task<bool> VNRegister::_autoRegisterBy3rdAuthCode(ThirdPartyAuthorizeBindParams params) {
  _error.reset();
  auto request = std::make_shared<StdAutoRegisterRequest>(_clientId, std::move(params));
  try {
    auto call = VNHttp::share().fire(std::move(request));
    const PHttpResponse response = co_await std::move(call);
    if (response.statusCode == 200) {
      _answer = response.data.isMap() ? response.data.toMap() : QCborMap();
    }
    co_return true;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[vn_register] [_autoRegisterBy3rdAuthCode] registration failed"_s);
    keepFirstError(error);
    co_return false;
  }
}

QCoro::Task<bool> VNRegister::_stdRegisterLogin(QString clientId, QString code,
                                                QString accountName, QString terminalName,
                                                qint64 time) {
  _error.reset();
  auto request = StdTokenRequestByCode::interior(std::move(code), time, std::move(accountName),
                                                 std::move(clientId), std::move(terminalName));
  try {
    auto call = VNHttp::share().fire(std::move(request));
    const PHttpResponse response = co_await std::move(call);
    const std::optional<QCborMap> body = response.data.isMap()
                                             ? std::optional<QCborMap>(response.data.toMap())
                                             : std::nullopt;
    const AuthToken token = AuthToken::fromJson(body.value_or(QCborMap()).toVariantMap());
    if (!token.accessToken().isEmpty()) _token = token;
    co_return true;
  } catch (const PHttpError& error) {
    VnLogger::warning(u"[vn_register] [_stdRegisterLogin] sign-in after registration failed"_s);
    keepFirstError(error);
    co_return false;
  }
}

QCoro::Task<bool> VNRegister::registerAndSignIn(ThirdPartyAuthorizeBindParams params,
                                                QString terminalName) {
  try {
    auto registration = _autoRegisterBy3rdAuthCode(std::move(params));
    if (!co_await std::move(registration)) co_return false;
    const qint64 seconds = vn::toolkit::nowMs() / 1000;
    const QString skey = interior().value(u"skey"_s).toString();
    QString code = signInCode(seconds, skey);
    QString account = autoRegisterAccount();
    QString clientId = _clientId;
    auto signIn = _stdRegisterLogin(std::move(clientId), std::move(code), std::move(account),
                                    std::move(terminalName), seconds);
    co_return co_await std::move(signIn);
  } catch (const std::exception&) {
    VnLogger::warning(u"[vn_register] [registerAndSignIn] registration ended with an error"_s);
    co_return false;
  }
}
