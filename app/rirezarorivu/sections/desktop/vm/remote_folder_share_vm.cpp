#include "remote_folder_share_vm.h"

#include "model/foldershare/vn_plugin_folder_share_control.h"

std::shared_ptr<RemoteFolderShareVM> RemoteFolderShareVM::create(const QString& remoteId) {
  std::shared_ptr<RemoteFolderShareVM> vm(new RemoteFolderShareVM(remoteId));
  VNPluginMgr& manager = VNPluginMgr::share();
  manager.addWeakListener(vm, PluginType::foldShare, remoteId);
  if (manager.state(PluginType::foldShare, remoteId) == PluginState::success) {
    if (auto share = manager.folderShareInterface(remoteId)) share->setFolderShareEventListener(vm);
  }
  return vm;
}
