#include "host_wakeup_services.h"

#include "app_config_provider.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

HostWakeupServices defaults() {
  HostWakeupServices services;
  services.isShowSmartHardware = [] { return AppConfigProvider::isShowSmartHardwareInSetting(); };
  services.isServiceConnected = [] { return VNRpcclientMgr::share().isConnect(); };
  services.rediscoveryWakeup = [] { return VNRpcclientMgr::share().rediscoveryWakeup(); };
  services.showDetectBootStickDialog = [](QPointer<QWidget>) {
    VnLogger::info(u"[host_wakeup_services] [showDetectBootStickDialog] no detection dialog installed"_s);
  };
  services.pluginItemConnect = [](QPointer<QWidget>, std::shared_ptr<VNHost>, QString feature) {
    VnLogger::info(u"[host_wakeup_services] [pluginItemConnect] no connector installed for "_s + feature);
  };
  return services;
}

HostWakeupServices& installed() {
  static HostWakeupServices services = defaults();
  return services;
}

}  // namespace

const HostWakeupServices& HostWakeupServices::current() { return installed(); }

void HostWakeupServices::install(HostWakeupServices services) {
  HostWakeupServices merged = defaults();
  if (services.isShowSmartHardware) merged.isShowSmartHardware = std::move(services.isShowSmartHardware);
  if (services.isServiceConnected) merged.isServiceConnected = std::move(services.isServiceConnected);
  if (services.rediscoveryWakeup) merged.rediscoveryWakeup = std::move(services.rediscoveryWakeup);
  if (services.showDetectBootStickDialog) {
    merged.showDetectBootStickDialog = std::move(services.showDetectBootStickDialog);
  }
  if (services.pluginItemConnect) merged.pluginItemConnect = std::move(services.pluginItemConnect);
  installed() = std::move(merged);
}

void HostWakeupServices::reset() { installed() = defaults(); }
