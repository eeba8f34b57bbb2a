#include "vn_plugin_folder_share_control.h"

#include "listener_managers.h"
#include "vn_core_link_control_session_interfaces.h"

VNPluginFolderShareControl::VNPluginFolderShareControl(std::shared_ptr<VNHost> host, PluginType type,
                                                       std::shared_ptr<ConnectorWrapper> wrapper,
                                                       std::optional<qint64> pluginid)
    : VNPluginConnector(std::move(host), type, std::move(wrapper), pluginid) {}

VNPluginFolderShareControl::~VNPluginFolderShareControl() = default;

void VNPluginFolderShareControl::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  _folderShareLib = std::make_unique<VNCoreLinkControlFolderShareInterface>(library);
}

std::shared_ptr<BaseListener> VNPluginFolderShareControl::createPluginListener(int pluginIndex) {
  auto listener = std::make_shared<VNFolderShareListenerImpl>();
  ControlFolderShareListenerManager::instance().addListener(pluginIndex, listener);
  return listener;
}

void VNPluginFolderShareControl::addFoldShare(const QString& name, const QString& path) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _folderShareLib) _folderShareLib->add_folder_share(*pid, name, path);
}

void VNPluginFolderShareControl::delFoldShare(const QString& name) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _folderShareLib) _folderShareLib->del_folder_share(*pid, name);
}
