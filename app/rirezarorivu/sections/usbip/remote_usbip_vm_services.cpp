#include "remote_usbip_vm_services.h"

#include <QtCore/QCoreApplication>

#include "model/usbip/vn_plugin_usbip_control.h"
#include "shell_helper.h"
#include "vn_core_link_base_interface.h"
#include "vn_host.h"
#include "vn_plugin_mgr.h"
#include "vn_usage_stats.h"

namespace {

std::shared_ptr<RemoteUsbipVMServices>& installedVmServices() {
  static std::shared_ptr<RemoteUsbipVMServices> services;
  return services;
}

std::shared_ptr<VNPluginUsbipControl> control(const QString& remoteId) {
  return VNPluginMgr::share().usbipInterface(remoteId);
}

}  // namespace

std::shared_ptr<RemoteUsbipVMServices> RemoteUsbipVMServices::standard() {
  auto services = std::make_shared<RemoteUsbipVMServices>();
  services->pluginState = [](const QString& remoteId) {
    return VNPluginMgr::share().state(PluginType::usbip, remoteId);
  };
  services->addStateListener = [](const std::shared_ptr<IPluginMgrStateListener>& listener, const QString& remoteId) {
    VNPluginMgr::share().addWeakListener(listener, PluginType::usbip, remoteId);
  };
  services->removeStateListener = [](const std::shared_ptr<IPluginMgrStateListener>& listener,
                                     const QString& remoteId) {
    VNPluginMgr::share().removeWeakListener(listener, PluginType::usbip, remoteId);
  };
  services->setEventListener = [](const QString& remoteId, const std::shared_ptr<ControlUsbipListener>& listener) {
    if (const auto usb = control(remoteId)) usb->setUsbipEventListener(listener);
  };
  services->mapDevice = [](const QString& remoteId, const UsbipDevice& device, bool reconnect) {
    const auto usb = control(remoteId);
    if (!usb) return false;
    usb->mapDevice(device, reconnect);
    return true;
  };
  services->unmapDevice = [](QString remoteId, QString busId) -> QCoro::Task<std::optional<bool>> {
    const auto usb = control(remoteId);
    if (!usb) co_return std::nullopt;
    QCoro::Task<bool> unmapping = usb->unmapDevice(busId);
    const bool done = co_await std::move(unmapping);
    co_return done;
  };
  services->setSpeedLimit = [](const QString& remoteId, bool enabled, qint64 value) {
    if (const auto usb = control(remoteId)) usb->setSpeedLimit(enabled, value);
  };
  services->speedLimitAuth = [](const QString& remoteId) -> std::optional<QString> {
    const auto usb = control(remoteId);
    const std::shared_ptr<VNHost> host = usb ? usb->host() : nullptr;
    if (!host || !host->expressInfo || !host->expressInfo->access || !host->expressInfo->access->server) {
      return std::nullopt;
    }
    return host->expressInfo->access->server->auth;
  };
  services->decryptControlled = [](const QString& text) { return ExtensionEncryptOnString::decrypt(text, true); };
  services->checkInstallStubDriver = [] { return ShellHelper::checkInstallStubDriver(); };
  services->disconnectFeature = [](const QString& remoteId) {
    VNPluginMgr::share().disconnect(PluginType::usbip, remoteId, PluginDisconnectOptions{});
  };
  services->loginUsageStats = [](const QString& userId) { ::loginUsageStats(userId); };
  services->processId = [] { return QCoreApplication::applicationPid(); };
  return services;
}

std::shared_ptr<RemoteUsbipVMServices> RemoteUsbipVMServices::installed() {
  if (!installedVmServices()) installedVmServices() = standard();
  return installedVmServices();
}

void RemoteUsbipVMServices::install(std::shared_ptr<RemoteUsbipVMServices> services) {
  installedVmServices() = std::move(services);
}
