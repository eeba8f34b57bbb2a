#include "host_wakeup_services.h"

#include <QtWidgets/QWidget>

#include <exception>

#include "app_config_provider.h"
#include "destination_handler_type.h"
#include "navigator_notifier.h"
#include "plugin_item.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_connect_utils.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The menu's choice as the feature item the connector opens: it signs in to the host, asks for the
// confirmation and sends the power action.
QCoro::Task<> connectPowerFeature(QPointer<QWidget> context, std::shared_ptr<VNHost> host, PluginItemType type) {
  PluginItemModel item;
  item.type = type;
  try {
    QCoro::Task<> connecting = VnPluginConnectUtils::pluginItemConnect(context, std::move(host), std::move(item));
    co_await std::move(connecting);
  } catch (const std::exception& error) {
    VnLogger::error(u"[host_wakeup_services] [pluginItemConnect] failed: "_s + QString::fromUtf8(error.what()));
  }
}

HostWakeupServices defaults() {
  HostWakeupServices services;
  services.isShowSmartHardware = [] { return AppConfigProvider::isShowSmartHardwareInSetting(); };
  services.isServiceConnected = [] { return VNRpcclientMgr::share().isConnect(); };
  services.rediscoveryWakeup = [] { return VNRpcclientMgr::share().rediscoveryWakeup(); };
  services.showDetectBootStickDialog = [](QPointer<QWidget>) {
    VnLogger::info(u"[host_wakeup_services] [showDetectBootStickDialog] no detection dialog installed"_s);
  };
  services.pluginItemConnect = [](QPointer<QWidget> context, std::shared_ptr<VNHost> host, QString feature) {
    PluginItemType type = PluginItemType::restart;
    if (feature == u"powerOff"_s) {
      type = PluginItemType::powerOff;
    } else if (feature != u"powerRestart"_s) {
      VnLogger::error(u"[host_wakeup_services] [pluginItemConnect] not a power feature: "_s + feature);
      return;
    }
    if (!host) return;
    connectPowerFeature(std::move(context), std::move(host), type);
  };
  services.openHardwarePage = [](QPointer<QWidget> context) {
    if (context) NavigatorNotifier::changeTab(context, DestinationHandlerType::hardware);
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
  if (services.openHardwarePage) merged.openHardwarePage = std::move(services.openHardwarePage);
  installed() = std::move(merged);
}

void HostWakeupServices::reset() { installed() = defaults(); }
