#include "service_link_ports.h"

#include "app_account.h"
#include "shell_helper.h"
#include "sub_window_store_services.h"
#include "ubw_device_const.h"
#include "vn_rpcclient_mgr.h"

namespace {

std::shared_ptr<ServiceLinkPorts>& installedPorts() {
  static std::shared_ptr<ServiceLinkPorts> ports;
  return ports;
}

}  // namespace

ServiceLinkPorts::~ServiceLinkPorts() = default;

ServiceLinkPorts& ServiceLinkPorts::instance() {
  auto& ports = installedPorts();
  if (!ports) ports = std::make_shared<DefaultServiceLinkPorts>();
  return *ports;
}

void ServiceLinkPorts::setInstance(std::shared_ptr<ServiceLinkPorts> ports) { installedPorts() = std::move(ports); }

bool DefaultServiceLinkPorts::isConnect() { return VNRpcclientMgr::share().isConnect(); }

void DefaultServiceLinkPorts::sendtoWrongProcess(const QString& clientId, const QString& userId) {
  VNRpcclientMgr::share().sendtoWrongProcess(clientId, userId);
}

void DefaultServiceLinkPorts::uploadLocalAppsInfo(const QString& path) {
  VNRpcclientMgr::share().uploadLocalAppsInfo(path);
}

void DefaultServiceLinkPorts::uploadWallpaper(const QString& path) { VNRpcclientMgr::share().uploadWallpaper(path); }

void DefaultServiceLinkPorts::updatePrimaryScreen(int width, int height) {
  VNRpcclientMgr::share().updatePrimaryScreen(width, height);
}

void DefaultServiceLinkPorts::setClientapiDomain(const QString& domain) {
  VNRpcclientMgr::share().setClientapiDomain(domain);
}

void DefaultServiceLinkPorts::setConfig(const QString& section, const QString& key, const QString& value) {
  VNRpcclientMgr::share().setConfig(section, key, value);
}

QString DefaultServiceLinkPorts::serviceRemoteId() {
  const auto info = VNRpcclientMgr::share().getRpcLoginInfo();
  return info ? info->remoteid : QString();
}

QString DefaultServiceLinkPorts::accountClientId() { return AppAccount::current().clientId(); }

QString DefaultServiceLinkPorts::accountClientApi() {
  return SubWindowStoreServices::instance().clientApi().value_or(QString());
}

QString DefaultServiceLinkPorts::accountUserId() { return AppAccount::current().userId(); }

QCoro::Task<std::optional<QString>> DefaultServiceLinkPorts::localAppsInfoPath(QString remoteId) {
  co_return co_await ShellHelper::getLocalAppsInfoPath(std::move(remoteId));
}

QCoro::Task<std::optional<QString>> DefaultServiceLinkPorts::wallpaperPath(QString remoteId) {
  co_return co_await ShellHelper::getWallerpaperPath(std::move(remoteId));
}

QVariantMap DefaultServiceLinkPorts::primaryScreenMetrics() { return UbwDeviceConst::screenMetrics(); }
