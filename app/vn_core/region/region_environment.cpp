#include "region_environment.h"

#include <QtCore/QSysInfo>
#include <QtNetwork/QNetworkInterface>

#include "config_rpc/general_config_rpc.h"
#include "pexa_http.h"
#include "rpcclient_events.h"
#include "service_config_file.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vn_rpcclient_mgr.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<RegionEnvironment>& installedRegionEnvironment() {
  static std::shared_ptr<RegionEnvironment> environment;
  return environment;
}

// The first running, non-loopback interface with a hardware address, as "00-11-22-33-44-55".
QString interfaceMacAddress() {
  const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& candidate : interfaces) {
    const auto flags = candidate.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack) ||
        candidate.hardwareAddress().isEmpty()) {
      continue;
    }
    return candidate.hardwareAddress().replace(u':', u'-');
  }
  return {};
}

}  // namespace

bool RegionEnvironment::serviceConnected() {
  VNRpcclientMgr& mgr = VNRpcclientMgr::share();
  return mgr.supportRpc() && mgr.isConnect();
}

QString RegionEnvironment::serviceConfig(const QString& key, const QString& section,
                                         const QString& defaultValue) {
  return getConfigFromService(key, section, defaultValue);
}

void RegionEnvironment::setServiceConfig(const QString& key, const QString& section,
                                         const QString& value) {
  setConfigToService(key, section, value);
}

void RegionEnvironment::notifyOverseasApiChanged(const QString& vnapi, const QString& clientapi,
                                                 const QString& clientApiserver,
                                                 const QString& client2Apiserver,
                                                 const QString& userApiserver) {
  VNRpcclientMgr::share().notifyOverseasApiChanged(vnapi, clientapi, clientApiserver,
                                                   client2Apiserver, userApiserver);
}

void RegionEnvironment::addServiceStatusListener(
    const std::shared_ptr<IVNRPCStateListener>& listener) {
  vnAddStatusListener(listener);
}

// The start-up that knows the helper mode installs an environment that says so.
bool RegionEnvironment::usbIpHelperMode() { return false; }
QString RegionEnvironment::usbIpClientId() { return {}; }

QCoro::Task<std::optional<QString>> RegionEnvironment::pushClientId() {
  auto read = WSStore::getClientId();
  co_return co_await std::move(read);
}

// The account manager keeps the same identity as the push channel; without it there is none.
QString RegionEnvironment::accountClientId() { return {}; }

QString RegionEnvironment::userAgent() {
  return PexaHttp::share().baseOption().defaultHeaders.value(u"User-Agent"_s).toString();
}

QCoro::Task<QString> RegionEnvironment::macAddress() {
  const QString fromService = serviceConnected()
                                  ? serviceConfig(u"macaddress"_s, u"base"_s, QString())
                                  : QString();
  co_return fromService.isEmpty() ? interfaceMacAddress() : fromService;
}

QCoro::Task<QString> RegionEnvironment::deviceName() {
  const QString name = QSysInfo::machineHostName();
  co_return name.isEmpty() ? u"client"_s : name;
}

bool RegionEnvironment::autoLogin() { return GeneralConfigRpc::getAutoLogin(); }

QCoro::Task<> RegionEnvironment::storeAutoLogin(bool on, QString account) {
  auto store = VNRcConfigRpc::share().setAuthLogin(on, std::move(account));
  co_await std::move(store);
}

std::shared_ptr<RegionEnvironment> RegionEnvironment::current() {
  auto& installed = installedRegionEnvironment();
  if (!installed) {
    installed = std::make_shared<RegionEnvironment>();
  }
  return installed;
}

void RegionEnvironment::install(std::shared_ptr<RegionEnvironment> environment) {
  installedRegionEnvironment() = std::move(environment);
}
