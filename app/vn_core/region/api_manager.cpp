#include "api_manager.h"

#include <QtCore/QJsonDocument>

#include <qcoro/qcorosignal.h>

#include "api_manager_state.h"
#include "domain_request.h"
#include "ordered_json.h"
#include "pexa_http.h"
#include "region_environment.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kLookupTimeoutMs = 3000;
const QString kBase = u"base"_s;

QCoro::Task<> runRegionLookup(std::shared_ptr<region_detail::LookupRace> race,
                              std::shared_ptr<DomainRequest> request) {
  try {
    auto call = PexaHttp::share().fire(request);
    PHttpResponse response = co_await std::move(call);
    race->response = std::move(response);
  } catch (const PHttpError& error) {
    race->httpError.emplace(error);
  } catch (const std::exception& error) {
    race->failure = QString::fromUtf8(error.what());
  }
  race->settle();
}

QString regionConfigText(const RegionConfig& config) {
  return QString::fromUtf8(vn::tool::orderedJson(QCborValue(config.toJson())));
}

}  // namespace

namespace region_detail {

ApiManagerState& state() {
  static ApiManagerState apiState;
  return apiState;
}

}  // namespace region_detail

using region_detail::state;

QCoro::Task<> ApiManager::init() {
  state().overseas = true;
  if (!state().statusListenerRegistered) {
    state().statusListenerRegistered = true;
    if (!state().instance) {
      state().instance = std::make_shared<ApiManager>();
    }
    RegionEnvironment::current()->addServiceStatusListener(state().instance);
  }
  auto lookup = getRegionConfig();
  const std::optional<RegionConfig> config = co_await std::move(lookup);
  VnLogger::debug(u"[api_manager] [init] regionConfig "_s +
                  (config ? regionConfigText(*config) : u"null"_s));
}

QCoro::Task<std::optional<RegionConfig>> ApiManager::getRegionConfig() {
  if (state().regionConfig) {
    const std::optional<RegionConfig> cached = state().regionConfig;
    co_return cached;
  }
  auto lookup = _getRegionConfig();
  std::optional<RegionConfig> config = co_await std::move(lookup);
  co_return config;
}

QCoro::Task<std::optional<RegionConfig>> ApiManager::_getRegionConfig() {
  VnLogger::debug(u"[api_manager] [_getRegionConfig] Starting with 3s timeout..."_s);
  auto race = std::make_shared<region_detail::LookupRace>();
  auto request = DomainRequest::create();
  static int lookupSerial = 0;
  const QString tag = u"region_lookup_"_s + QString::number(++lookupSerial);
  request->cancelTag = tag;
  const auto timer = vn::toolkit::singleShot(kLookupTimeoutMs, [race, tag] {
    if (race->isSettled) {
      return;
    }
    race->timedOut = true;
    race->settle();
    PexaHttp::share().cancel(tag, u"region lookup timed out"_s);
  });
  auto runner = runRegionLookup(race, request);
  if (!race->isSettled) {
    auto settled = qCoro(race.get(), &region_detail::LookupRace::settled);
    co_await std::move(settled);
  }

  if (race->timedOut) {
    VnLogger::error(u"[api_manager] [_getRegionConfig] Request timeout after 3 seconds"_s);
  } else if (race->httpError) {
    const PHttpError& error = *race->httpError;
    VnLogger::error(u"[api_manager] [_getRegionConfig] Exception: "_s + error.toString());
    VnLogger::error(u"[api_manager] [_getRegionConfig] HTTP Error - message: "_s + error.message +
                    u", code: "_s + QString::number(error.code));
    co_return std::nullopt;
  } else if (race->failure) {
    VnLogger::error(u"[api_manager] [_getRegionConfig] Exception: "_s + *race->failure);
    co_return std::nullopt;
  }

  std::optional<QCborMap> body;
  if (!race->timedOut && race->response && race->response->isSuccessful()) {
    try {
      body = race->response->jsonData();
    } catch (const std::exception&) {
      body.reset();
    }
  }
  if (!body) {
    VnLogger::error(u"[api_manager] [_getRegionConfig] No valid data received"_s);
    co_return std::nullopt;
  }
  const RegionConfig config = RegionConfig::fromJson(*body);
  state().regionConfig = config;
  VnLogger::debug(u"[api_manager] [_getRegionConfig] Success: got region config"_s);
  _checkAndUpdateOverseasApiConfig(config);
  co_return config;
}

bool ApiManager::_checkAndUpdateOverseasApiConfig(const RegionConfig& config) {
  const auto environment = RegionEnvironment::current();
  if (!environment->serviceConnected()) {
    return false;
  }
  const ClientDomains& domains = config.clientDomains;
  const QList<std::pair<QString, QString>> entries = domains.serviceEntries();
  bool allEqual = true;
  for (const auto& [key, host] : entries) {
    if (environment->serviceConfig(key, kBase, QString()) != host) {
      allEqual = false;
      break;
    }
  }
  if (allEqual || !domains.isComplete()) {
    return false;
  }
  environment->notifyOverseasApiChanged(domains.vnapi, domains.clientapi, domains.clientApiserver,
                                        domains.client2Apiserver, domains.userApiserver);
  environment->setServiceConfig(u"is_overseas_country"_s, kBase, config.region);
  for (const auto& [key, host] : entries) {
    environment->setServiceConfig(key, kBase, host);
  }
  VnLogger::debug(
      u"[api_manager] [_checkAndUpdateOverseasApiConfig] Updated overseas API config successfully"_s);
  return true;
}

void ApiManager::callbackVNRPCStateNotify(int status, const QVariantList& args) {
  if (status != 1 || args.size() < 3 || !state().overseas || state().hostsPushed) {
    return;
  }
  RegionEnvironment::current()->setServiceConfig(u"is_overseas"_s, kBase, u"1"_s);
  if (state().regionConfig) {
    const RegionConfig config = *state().regionConfig;
    _checkAndUpdateOverseasApiConfig(config);
    state().hostsPushed = true;
  }
}

bool ApiManager::isOverseas() { return state().overseas; }

BoolValueNotifier& ApiManager::isLoggingInNotifier() { return state().isLoggingIn; }

BoolValueNotifier& ApiManager::showLoginErrorNotifier() { return state().showLoginError; }

std::optional<RegionConfig> ApiManager::cachedRegionConfig() { return state().regionConfig; }

void ApiManager::setWebLoginAccount(std::shared_ptr<IWebLoginAccount> account) {
  state().account = std::move(account);
}

void ApiManager::showLoginError() { state().showLoginError.setValue(true); }

void ApiManager::resetLoginError() { state().showLoginError.setValue(false); }

void ApiManager::reset() {
  auto& s = state();
  s.overseas = false;
  s.statusListenerRegistered = false;
  s.hostsPushed = false;
  s.regionConfig.reset();
  s.webLoginUrl.clear();
  s.signInStates.clear();
  s.isLoggingIn.setValue(false);
  s.showLoginError.setValue(false);
  s.account.reset();
  s.instance.reset();
}
