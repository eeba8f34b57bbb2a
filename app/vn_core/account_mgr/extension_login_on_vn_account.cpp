// How one account obtains, keeps and refreshes its token pair. The manager decides which account
// is current; everything here works on the account alone and reports through its listeners.

#include <QtCore/QCborValue>

#include "exception_text.h"
#include "http_utils.h"
#include "extension_service_on_vn_account.h"
#include "p_http_error.h"
#include "p_http_response.h"
#include "std_token_request.h"
#include "std_token_request_by_code.h"
#include "std_token_request_by_we_chat_code.h"
#include "time_source.h"
#include "token_refresh_request.h"
#include "vn_account.h"
#include "vn_account_auth_observer_hub.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Tolerant: a body that is not a JSON object reads as empty.
QCborMap loginAnswerMap(const PHttpResponse& response) {
  try {
    return response.jsonData().value_or(QCborMap());
  } catch (const std::exception&) {
    return {};
  }
}

AuthToken tokenFromAnswer(const PHttpResponse& response) {
  return AuthToken::fromJson(loginAnswerMap(response).toVariantMap());
}

QCoro::Task<PHttpResponse> fireLoginRequest(std::shared_ptr<BaseRequest> request) {
  auto call = VNHttp::share().fire(std::move(request));
  co_return co_await std::move(call);
}

// The answer of an HTTP error (not of a lost connection), as the account records it.
bool isAnsweredHttpError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PHttpError& httpError) {
    return httpError.response() != nullptr;
  } catch (...) {
    return false;
  }
}

void reportRefresh(const VNAccount& account, bool success, std::optional<QString> error,
                   std::optional<AuthTokenSnapshot> before, std::optional<AuthTokenSnapshot> after,
                   std::exception_ptr errorObject = {}, std::optional<QString> stackTrace = {}) {
  AccountRefreshTokenEvent event;
  event.account = account.name();
  event.success = success;
  event.error = std::move(error);
  event.errorObject = std::move(errorObject);
  event.stackTrace = std::move(stackTrace);
  event.authBefore = std::move(before);
  event.authAfter = std::move(after);
  VNAccountAuthObserverHub::notifyRefreshToken(event);
}

bool isMissingTtl(const QCborValue& ttl) {
  if (ttl.isUndefined() || ttl.isNull()) return true;
  const QString text = ttl.isString() ? ttl.toString() : ttl.toVariant().toString();
  return text.isEmpty() || text == u"0"_s;
}

}  // namespace

QCoro::Task<> VNAccount::_login(std::optional<QVariantMap> authorize, QString terminalName,
                                QVariant kind, bool isAddAccount) {
  Q_UNUSED(kind)
  const auto self = shared_from_this();
  _error.reset();
  _state(LoginState::logging);

  std::optional<QString> clientId;
  if (const auto listener = _stateListener.lock()) {
    auto fetch = listener->_callbackAccountGetClientId();
    clientId = co_await std::move(fetch);
  }
  _clientId = clientId;
  // An added account is linked to no manager: it has no client id at all and signs in without
  // one. Only a manager that answered with nothing stops the sign-in.
  if (clientId && clientId->isEmpty()) {
    VnLogger::warning(u"[vn_account_login] [_login] login failed due to empty client id"_s);
    _state(LoginState::failure);
    co_return;
  }

  if (!_token) {
    switch (type()) {
      case AccountType::accPwd: {
        if (!name().isEmpty() && _md5Pwd && !_md5Pwd->isEmpty()) {
          auto load = _loadToken(terminalName);
          if (!co_await std::move(load)) _state(LoginState::failure);
        } else {
          VnLogger::warning(u"[vn_account_login] [_login] login failed, name or password is empty"_s);
          _state(LoginState::failure);
        }
        break;
      }
      case AccountType::authCode: {
        const QString codeType = authorize ? authorize->value(u"type"_s).toString() : QString();
        bool loaded = false;
        if (!authorize || codeType == u"huawei"_s) {
          QVariantMap map = authorize.value_or(
              QVariantMap{{u"code"_s, _authCode}, {u"type"_s, u"huawei"_s}});
          const QString id = clientId.value_or(QString());
          auto load = _loadTokenBy3rdAuthCode(std::move(map), id, terminalName);
          loaded = co_await std::move(load);
        } else if (codeType == u"wechat"_s) {
          const QString code = _authCode;
          auto load = _loadTokenByWeChat(terminalName, code);
          loaded = co_await std::move(load);
        } else {
          VnLogger::warning(u"[vn_account_login] [_login] unsupported authorization type"_s);
          _state(LoginState::failure);
          co_return;
        }
        if (!loaded) {
          _state(LoginState::failure);
          if (_error) co_return;
        }
        break;
      }
      case AccountType::auth:
        VnLogger::warning(u"[vn_account_login] [_login] unsupported login type"_s);
        _state(LoginState::failure);
        break;
    }
  }

  if (_loginState == LoginState::failure) co_return;
  if (isAddAccount) {
    _state(LoginState::success);
    co_return;
  }
  auto info = _loadInfoAfterLogin(false);
  if (co_await std::move(info)) {
    _finalLoginTime = vn::toolkit::nowMs() / 1000;
    _state(LoginState::success);
  } else {
    _state(LoginState::failure);
  }
}

QCoro::Task<bool> VNAccount::_loadToken(QString terminalName) {
  const auto self = shared_from_this();
  try {
    auto request = std::make_shared<StdTokenRequest>(name(), _md5Pwd.value_or(QString()),
                                                     _clientId.value_or(QString()), terminalName);
    auto call = fireLoginRequest(std::move(request));
    const PHttpResponse response = co_await std::move(call);
    if (response.statusCode == 202 &&
        loginAnswerMap(response).value(u"error"_s).toString() == u"lt/new_device_alert"_s) {
      _error = LoginError(LoginErrorType::newDeviceVerify, response);
      co_return false;
    }
    _token = tokenFromAnswer(response);
    co_return true;
  } catch (...) {
    if (!_error) _error = LoginError::fromCaught(std::current_exception());
  }
  co_return false;
}

QCoro::Task<bool> VNAccount::_loadTokenByWeChat(QString terminalName, QString code) {
  const auto self = shared_from_this();
  VnLogger::info(u"[vn_account_login][_loadTokenByWeChat] messenger code sign-in"_s);
  try {
    auto request = std::make_shared<StdTokenRequestByWeChatCode>(
        code, _clientId.value_or(QString()), terminalName);
    auto call = fireLoginRequest(std::move(request));
    const PHttpResponse response = co_await std::move(call);
    if (response.statusCode == 202) {
      _error = LoginError(LoginErrorType::other, response);
      co_return false;
    }
    _token = tokenFromAnswer(response);
    _storedName = _token->name();
    co_return true;
  } catch (...) {
    const auto error = std::current_exception();
    if (isAnsweredHttpError(error) && !_error) _error = LoginError::fromCaught(error);
  }
  co_return false;
}

QCoro::Task<bool> VNAccount::_loadTokenBy3rdAuthCode(QVariantMap authorize, QString clientId,
                                                     QString terminalName) {
  const auto self = shared_from_this();
  VnLogger::info(u"[vn_account_login][_loadTokenBy3rdAuthCode] type external"_s);
  try {
    auto request = StdTokenRequestByCode::external(QCborMap::fromVariantMap(authorize), clientId,
                                                   terminalName);
    auto call = fireLoginRequest(std::move(request));
    const PHttpResponse response = co_await std::move(call);
    _token = tokenFromAnswer(response);
    _storedName = _token->payload().value(u"iss"_s).toString();
    co_return true;
  } catch (...) {
    const auto error = std::current_exception();
    if (isAnsweredHttpError(error) && !_error) _error = LoginError::fromCaught(error);
  }
  co_return false;
}

QCoro::Task<bool> VNAccount::_loadInfoAfterLogin(bool isAddAccount) {
  const auto self = shared_from_this();
  auto service = ExtensionServiceOnVNAccount::loadExtensionServiceInfo(self, isAddAccount, true);
  bool ok = co_await std::move(service);
  if (!isAddAccount) {
    try {
      ok = _configStoreInit() && ok;
    } catch (const std::exception& error) {
      VnLogger::error(u"[vn_account_login][_loadInfoAfterLogin] store set-up failed"_s, error);
      ok = false;
    }
  }
  co_return ok;
}

QCoro::Task<bool> VNAccount::_refreshToken() {
  const auto self = shared_from_this();
  if (!_token) {
    reportRefresh(*this, false, u"auth_is_null"_s, std::nullopt, std::nullopt);
    co_return false;
  }
  const AuthToken before = *_token;
  if (!before.isFormatValid() || before.domain().isEmpty()) {
    VnLogger::warning(
        u"[vn_account_login][_refreshToken] local auth format invalid or domain empty, skip refresh and fail (isFormatValid="_s +
        (before.isFormatValid() ? u"true"_s : u"false"_s) + u", domainEmpty="_s +
        (before.domain().isEmpty() ? u"true"_s : u"false"_s) + u")"_s);
    reportRefresh(*this, false, u"invalid_access_token_format"_s, before.snapshot(), std::nullopt);
    co_return false;
  }
  if (!_refusedRefreshToken.isEmpty() && before.refreshToken() == _refusedRefreshToken) {
    reportRefresh(*this, false, u"refresh_token_refused"_s, before.snapshot(), std::nullopt);
    co_return false;
  }
  try {
    auto request = std::make_shared<TokenRefreshRequest>(before, _clientId.value_or(QString()));
    auto call = fireLoginRequest(std::move(request));
    const PHttpResponse response = co_await std::move(call);
    const QCborMap body = loginAnswerMap(response);
    const bool ttlMissing = isMissingTtl(body.value(u"refresh_ttl"_s));
    AuthToken next = AuthToken::fromJson(body.toVariantMap());
    if (!next.accessToken().isEmpty() && next.isFormatValid()) {
      if (ttlMissing) {
        const qint64 old = before.refreshTtl().toLongLong();
        const qint64 isa = next.issuedAt();
        if (isa < old && old <= isa + AuthToken::kFallbackRefreshSeconds) {
          next.setRefreshTtl(before.refreshTtl());
          VnLogger::info(u"[vn_account_login][_refreshToken] answer without refresh_ttl, previous value kept"_s);
        } else {
          VnLogger::info(u"[vn_account_login][_refreshToken] answer without refresh_ttl, previous value is also invalid"_s);
        }
      }
      _token = next;
      _notifyListenersInfoModify();
      reportRefresh(*this, true, std::nullopt, before.snapshot(), next.snapshot());
      co_return true;
    }
    QString errorText;
    if (!next.accessToken().isEmpty()) {
      VnLogger::warning(u"[vn_account_login][_refreshToken] new access token length="_s +
                        QString::number(next.accessToken().size()) +
                        u", isFormatValid=false), keep previous auth"_s);
      errorText = u"invalid_access_token_format"_s;
    } else {
      errorText = _error ? _error->desc() : u"empty_access_token"_s;
      if (errorText.isEmpty()) errorText = u"empty_access_token"_s;
    }
    if (!_error) _error = LoginError(LoginErrorType::other, response);
    reportRefresh(*this, false, errorText, before.snapshot(), std::nullopt);
    co_return false;
  } catch (...) {
    const auto error = std::current_exception();
    try {
      std::rethrow_exception(error);
    } catch (const PHttpError& refused) {
      const PHttpResponse* answer = refused.response();
      if (::HttpUtils::isRefusedGrant(refused.code, answer ? answer->data : QCborValue())) {
        _refusedRefreshToken = before.refreshToken();
      }
    } catch (...) {
    }
    if (!_error) _error = LoginError::fromCaught(error);
    const QString text = vn::tool::exceptionText(error);
    reportRefresh(*this, false, text, before.snapshot(), std::nullopt, error);
  }
  co_return false;
}
