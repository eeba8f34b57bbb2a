/*
 * Relays the connect and disconnect events of one remote's auxiliary channel to a weakly held
 * delegate, and looks the channel up in the plug-in manager whenever its id is asked for.
 */
#include "remote_auxiliary_channel_vm.h"

#include "model/auxiliary_channel/vn_plugin_aux_channel_control.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<RemoteAuxiliaryChannelVM> RemoteAuxiliaryChannelVM::create(const QString& remoteId) {
  std::shared_ptr<RemoteAuxiliaryChannelVM> vm(new RemoteAuxiliaryChannelVM(remoteId));
  VNPluginMgr& manager = VNPluginMgr::share();
  manager.addWeakListener(vm, PluginType::auxchannel, remoteId);
  // No plug-in state is checked first: an existing channel interface is enough to bind the
  // listener.
  if (auto channel = manager.auxiliaryChannelInterface(remoteId)) channel->setAuxiliaryChannelEventListener(vm);
  return vm;
}

std::optional<qint64> RemoteAuxiliaryChannelVM::pluginId() const {
  const auto channel = VNPluginMgr::share().auxiliaryChannelInterface(_remoteId);
  return channel ? channel->_pluginId() : std::nullopt;
}

void RemoteAuxiliaryChannelVM::onPluginConnected() {
  // Without a live delegate the event is dropped, not queued.
  if (const auto delegate = _delegate.lock()) delegate->onAuxiliaryChannelConnected();
}

void RemoteAuxiliaryChannelVM::onPluginDisconnected() {
  VnLogger::debug(u"onPluginDisconnected"_s);
  if (const auto delegate = _delegate.lock()) delegate->onAuxiliaryChannelDisconnected();
}
