#pragma once

#include "vn_plugin_connector.h"

// Restart and shutdown of a host; no core plug-in.
class VNPluginPowerControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;
};
