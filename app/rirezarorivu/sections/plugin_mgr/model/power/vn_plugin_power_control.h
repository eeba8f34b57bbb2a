#pragma once

#include "control_unrouted_listeners.h"
#include "vn_plugin_connector.h"

// The power actions get no events from the core; the listener is registered like the others.
class VNPowerListenerImpl final : public ControlPowerListener {};

// Restart or shutdown of a host: the action is sent when the connector starts.
class VNPluginPowerControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;

  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;
};
