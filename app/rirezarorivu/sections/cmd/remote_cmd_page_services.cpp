#include "remote_cmd_page_services.h"

#include <QtWidgets/QWidget>

#include "cmd_command_storage.h"
#include "plugin_manager_helper.h"
#include "terminal_quit_dialog.h"
#include "vn_plugin_mgr.h"

namespace {

std::shared_ptr<RemoteCmdPageServices>& slot() {
  static std::shared_ptr<RemoteCmdPageServices> current;
  return current;
}

}  // namespace

std::shared_ptr<RemoteCmdPageServices> RemoteCmdPageServices::standard() {
  auto services = std::make_shared<RemoteCmdPageServices>();
  services->disconnect = [](PluginType type, const QString& remoteId) {
    VNPluginMgr::share().disconnect(type, remoteId);
  };
  services->closePage = [](const QString& targetId, std::function<void()> callback) {
    PluginManagerHelper::closeCurrentSubPluginWindowPage(targetId, std::move(callback));
  };
  services->showQuitDialog = [](QWidget* context, std::function<void()> onConfirm) {
    showTerminalQuitDialog(context, QStringLiteral("cmdQuitDialog"), std::move(onConfirm));
  };
  services->addHistoryCommand = [](const QString& command) { CmdCommandStorage::addHistoryCommand(command); };
  return services;
}

std::shared_ptr<RemoteCmdPageServices> RemoteCmdPageServices::installed() {
  if (!slot()) slot() = standard();
  return slot();
}

void RemoteCmdPageServices::install(std::shared_ptr<RemoteCmdPageServices> services) { slot() = std::move(services); }
