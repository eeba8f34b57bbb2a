#include "vn_plugin_aux_channel_control.h"

#include "listener_managers.h"
#include "model/desktop/vn_desktop_listener_impl.h"

std::shared_ptr<BaseListener> VNPluginAuxChannelControl::createPluginListener(int pluginIndex) {
  auto listener = std::make_shared<VNAuxiliaryChannelListenerImpl>();
  ControlAuxiliaryChannelListenerManager::instance().addListener(pluginIndex, listener);
  return listener;
}

bool VNPluginAuxChannelControl::setAuxiliaryChannelEventListener(
    const std::shared_ptr<ControlAuxiliaryChannelListener>& viewModel) {
  if (auto listener = std::dynamic_pointer_cast<VNAuxiliaryChannelListenerImpl>(pluginListener)) {
    listener->setTarget(viewModel);
  }
  return true;
}
