#pragma once

#include <memory>

#include "control_unrouted_listeners.h"
#include "vn_plugin_connector.h"

class VNCoreLinkControlFolderShareInterface;

// Folder sharing gets no events from the core; its listener is registered like the others.
class VNFolderShareListenerImpl final : public ControlFolderShareListener {};

// Local folders shared with the remote host of a desktop session, each under a share name.
class VNPluginFolderShareControl final : public VNPluginConnector {
 public:
  VNPluginFolderShareControl(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                             std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginFolderShareControl() override;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;
  VNCoreLinkControlFolderShareInterface* folderShareLib() const { return _folderShareLib.get(); }
  // Nothing is kept: folder sharing has no events. Always true.
  bool setFolderShareEventListener(const std::shared_ptr<void>& viewModel) {
    Q_UNUSED(viewModel)
    return true;
  }

  // Nothing without a plug-in id or interface.
  void addFoldShare(const QString& name, const QString& path);
  void delFoldShare(const QString& name);

 private:
  std::unique_ptr<VNCoreLinkControlFolderShareInterface> _folderShareLib;
};
