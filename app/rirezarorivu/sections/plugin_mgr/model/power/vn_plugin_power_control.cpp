#include "vn_plugin_power_control.h"

#include "listener_managers.h"

std::shared_ptr<BaseListener> VNPluginPowerControl::createPluginListener(int pluginIndex) {
  auto listener = std::make_shared<VNPowerListenerImpl>();
  ControlPowerListenerManager::instance().addListener(pluginIndex, listener);
  return listener;
}
