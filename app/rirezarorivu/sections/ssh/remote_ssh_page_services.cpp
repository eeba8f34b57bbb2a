#include "remote_ssh_page_services.h"

#include <QtWidgets/QWidget>

#include "plugin_manager_helper.h"
#include "ssh_known_hosts.h"
#include "terminal_quit_dialog.h"
#include "vn_plugin_mgr.h"

namespace {

std::shared_ptr<RemoteSshPageServices>& sshPageServicesSlot() {
  static std::shared_ptr<RemoteSshPageServices> current;
  return current;
}

}  // namespace

std::shared_ptr<RemoteSshPageServices> RemoteSshPageServices::standard() {
  auto services = std::make_shared<RemoteSshPageServices>();
  services->disconnect = [](PluginType type, const QString& remoteId) {
    VNPluginMgr::share().disconnect(type, remoteId);
  };
  services->closePage = [](const QString& targetId, std::function<void()> callback) {
    PluginManagerHelper::closeCurrentSubPluginWindowPage(targetId, std::move(callback));
  };
  services->showQuitDialog = [](QWidget* context, std::function<void()> onConfirm) {
    showTerminalQuitDialog(context, QStringLiteral("sshQuitDialog"), std::move(onConfirm));
  };
  services->knownHostsPath = SshKnownHosts::defaultPath();
#ifdef Q_OS_WIN
  services->showsKeyRow = false;
#endif
  return services;
}

std::shared_ptr<RemoteSshPageServices> RemoteSshPageServices::installed() {
  if (!sshPageServicesSlot()) sshPageServicesSlot() = standard();
  return sshPageServicesSlot();
}

void RemoteSshPageServices::install(std::shared_ptr<RemoteSshPageServices> services) {
  sshPageServicesSlot() = std::move(services);
}
