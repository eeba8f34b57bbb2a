// ApiManager: the web sign-in address and the completion of a web sign-in.

#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include "api_manager.h"
#include "api_manager_state.h"
#include "grant_access_token.h"
#include "ordered_json.h"
#include "p_http_error.h"
#include "pexa_http.h"
#include "region_environment.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using region_detail::state;

namespace {

const QString kNonceAlphabet =
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_s;
const QString kRedirectUri = u"x-vn-tarvel-auth://oauth"_s;

QString uriComponent(const QString& text) { return QString::fromUtf8(QUrl::toPercentEncoding(text)); }

// The callback text with the value of every "code" parameter hidden: the code signs the account in.
QString maskedCallback(const QString& text) {
  static const QRegularExpression codeValue(u"(^|[?&,#])code=[^&,#]*"_s);
  QString masked = text;
  masked.replace(codeValue, u"\\1code=***"_s);
  return masked;
}

QString queryValue(const QString& text, const QString& name) {
  const QUrl url(text);
  if (!url.isValid() || !url.hasQuery()) {
    return {};
  }
  return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

}  // namespace

QCoro::Task<QString> ApiManager::getCurrentWebLoginUrl() {
  VnLogger::debug(u"[api_manager] [getCurrentWebLoginUrl] cached "_s + state().webLoginUrl);
  if (!state().webLoginUrl.isEmpty()) {
    const QString cached = state().webLoginUrl;
    // Handing the address out again starts another sign-in with the same state.
    rememberSignInState(queryValue(cached, u"state"_s));
    co_return cached;
  }
  auto build = getWebLoginUrl();
  const QString url = co_await std::move(build);
  state().webLoginUrl = url;
  if (!url.isEmpty()) rememberSignInState(queryValue(url, u"state"_s));
  co_return url;
}

void ApiManager::rememberSignInState(const QString& stateValue) {
  if (stateValue.isEmpty()) return;
  const qint64 now = vn::toolkit::nowMs();
  state().signInStates.removeIf([now](QHash<QString, qint64>::iterator entry) { return entry.value() <= now; });
  state().signInStates.insert(stateValue, now + kSignInStateLifetimeMs);
}

namespace {

// True once for a state this app handed out and that has not run out; it then no longer counts.
bool takeSignInState(const QString& given) {
  const qint64 now = vn::toolkit::nowMs();
  auto& states = state().signInStates;
  states.removeIf([now](QHash<QString, qint64>::iterator entry) { return entry.value() <= now; });
  return !given.isEmpty() && states.remove(given) > 0;
}

}  // namespace

QCoro::Task<QString> ApiManager::getWebLoginUrl() {
  auto lookup = getRegionConfig();
  const std::optional<RegionConfig> config = co_await std::move(lookup);
  const QString passport = config ? config->clientDomains.passport : QString();
  if (passport.isEmpty()) {
    VnLogger::error(u"[api_manager] [getWebLoginUrl] country or url is empty!"_s);
    co_return QString();
  }

  const auto environment = RegionEnvironment::current();
  QString clientId;
  if (environment->usbIpHelperMode()) {
    clientId = environment->usbIpClientId();
  } else {
    auto read = environment->pushClientId();
    const std::optional<QString> pushId = co_await std::move(read);
    clientId = pushId.value_or(QString());
    if (clientId.isEmpty()) {
      clientId = environment->accountClientId();
    }
  }
  if (clientId.isEmpty()) {
    VnLogger::error(u"[api_manager] [getWebLoginUrl] clientId is empty!"_s);
    co_return QString();
  }

  QCborMap stateJson;
  stateJson.insert(u"device_id"_s, clientId);
  stateJson.insert(u"user_agent"_s, environment->userAgent());
  stateJson.insert(u"auth_source"_s, u"desktop"_s);
  stateJson.insert(u"region"_s, u"global"_s);
  stateJson.insert(u"nonce"_s, generateNonce());
  const QString stateValue =
      uriComponent(QString::fromLatin1(vn::tool::orderedJson(QCborValue(stateJson)).toBase64()));
  co_return u"https://"_s + passport + u"/global/login/oauth?redirect_uri="_s +
      uriComponent(kRedirectUri) + u"&state="_s + stateValue;
}

QString ApiManager::generateNonce() {
  QString nonce;
  QRandomGenerator* secure = QRandomGenerator::system();
  for (int i = 0; i < 10; ++i) {
    nonce.append(kNonceAlphabet.at(static_cast<qsizetype>(
        secure->bounded(static_cast<quint32>(kNonceAlphabet.size())))));
  }
  return nonce;
}

QCoro::Task<> ApiManager::handleWebLoginCallback(QString text) {
  // A code whose state this app did not hand out may be an attacker's own code, which would sign
  // this PC in to the attacker's account.
  if (!takeSignInState(queryParameter(text, u"state"_s))) {
    VnLogger::error(
        u"[api_manager] [handleWebLoginCallback] refused a sign-in code: its state matches no sign-in started here"_s);
    co_return;
  }
  state().isLoggingIn.setValue(true);
  resetLoginError();
  auto lookup = getRegionConfig();
  const std::optional<RegionConfig> config = co_await std::move(lookup);
  const ClientDomains domains = config ? config->clientDomains : ClientDomains();
  RegionEnvironment::current()->notifyOverseasApiChanged(domains.vnapi, domains.clientapi,
                                                         domains.clientApiserver,
                                                         domains.client2Apiserver,
                                                         domains.userApiserver);
  if (!config) {
    _endWithError();
    VnLogger::error(
        u"[api_manager] [handleWebLoginCallback] handleWebLoginCallback failed: regionConfig is null"_s);
    co_return;
  }
  auto parse = parseQuery(*config, std::move(text));
  co_await std::move(parse);
}

QCoro::Task<> ApiManager::parseQuery(RegionConfig config, QString text) {
  try {
    VnLogger::debug(u"[api_manager] [parseQuery] parseQuery rawArgs "_s + maskedCallback(text));
    const QString code = queryParameter(text, u"code"_s);
    if (code.isEmpty()) {
      _endWithError();
      VnLogger::error(u"[api_manager] [parseQuery] parseQuery failed: code is empty"_s);
      co_return;
    }
    const QString authServer = queryParameter(text, u"auth_server"_s);
    if (authServer.isEmpty()) {
      _endWithError();
      VnLogger::error(u"[api_manager] [parseQuery] parseQuery failed: authServer is empty"_s);
      co_return;
    }
    auto grant = getGrantToken(config.clientDomains.clientapi, code, authServer);
    co_await std::move(grant);
  } catch (const std::exception& error) {
    _endWithError();
    VnLogger::error(u"[api_manager] [parseQuery] parseQuery exception "_s +
                    QString::fromUtf8(error.what()));
  }
}

QString ApiManager::queryParameter(const QString& text, const QString& name) {
  if (text.isEmpty()) {
    return {};
  }
  // A query separated by commas reads, as a plain query, as one parameter running to the end
  // ("abc,auth_server=..."): such a value only counts when no comma-separated reading finds one.
  const QString plain = queryValue(text, name);
  if (!plain.isEmpty() && !plain.contains(u',')) {
    return plain;
  }
  QString ampersands = text;
  const QString value = queryValue(ampersands.replace(u',', u'&'), name);
  if (!value.isEmpty()) {
    return value;
  }
  static const QRegularExpression separators(u"[,&]"_s);
  const QString prefix = name + u'=';
  const QStringList pieces = text.split(separators);
  for (const QString& piece : pieces) {
    if (piece.startsWith(prefix)) {
      return QUrl::fromPercentEncoding(piece.mid(prefix.size()).toUtf8());
    }
  }
  return plain;
}

QCoro::Task<> ApiManager::getGrantToken(QString clientApi, QString code, QString authServer) {
  if (clientApi.isEmpty() || code.isEmpty() || authServer.isEmpty()) {
    _endWithError();
    VnLogger::error(u"[api_manager] [getGrantToken] getGrantToken failed: clientApi is empty"_s);
    co_return;
  }
  const auto environment = RegionEnvironment::current();
  try {
    auto request = std::make_shared<GrantAccessToken>();
    request->clientApiHost = clientApi;
    request->authorizationCode = code;
    request->authServerName = authServer;
    auto readMac = environment->macAddress();
    const QString mac = co_await std::move(readMac);
    request->macAddress = mac;
    auto readDevice = environment->deviceName();
    const QString device = co_await std::move(readDevice);
    request->deviceName = device;
    auto readClientId = environment->pushClientId();
    const std::optional<QString> clientId = co_await std::move(readClientId);
    request->pushClientId = clientId.value_or(QString());

    auto call = PexaHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(call);
    std::optional<QCborMap> body;
    try {
      body = response.jsonData();
    } catch (const std::exception&) {
      body.reset();
    }
    if (!body) {
      _endWithError();
      VnLogger::error(u"[api_manager] [getGrantToken] token answer is not a JSON object"_s);
      co_return;
    }
    VnLogger::debug(u"[api_manager] [getGrantToken] token grant answered"_s);
    const AuthToken token = AuthToken::fromJson(body->toVariantMap());
    const QString accountName = token.name();
    const std::shared_ptr<IWebLoginAccount> account = state().account;
    bool signedIn = false;
    if (account) {
      auto login = account->nativeLogin(token, accountName);
      signedIn = co_await std::move(login);
    } else {
      VnLogger::error(u"[api_manager] [getGrantToken] no account manager attached"_s);
    }
    if (!signedIn) {
      _endWithError();
      co_return;
    }
    auto publish = publishLoginSuccess(accountName);
    co_await std::move(publish);
  } catch (const PHttpError& error) {
    _endWithError();
    VnLogger::error(u"[api_manager] [getGrantToken] getGrantToken error "_s + error.message +
                    u", code "_s + QString::number(error.code));
  } catch (const std::exception& error) {
    _endWithError();
    VnLogger::error(u"[api_manager] [getGrantToken] getGrantToken error "_s +
                    QString::fromUtf8(error.what()) + u", code -1"_s);
  }
}

QCoro::Task<> ApiManager::publishLoginSuccess(QString accountName) {
  resetLoginError();
  state().isLoggingIn.setValue(false);
  const auto environment = RegionEnvironment::current();
  const bool autoLogin = environment->autoLogin();
  auto store = environment->storeAutoLogin(autoLogin, accountName);
  co_await std::move(store);
  const std::shared_ptr<IWebLoginAccount> account = state().account;
  if (account) {
    account->publishLoginAccountEvent(true, true);
  }
}

void ApiManager::_endWithError() {
  showLoginError();
  state().isLoggingIn.setValue(false);
}
