#pragma once

#include "vn_plugin_connector.h"

// The remote console of a host.
class VNPluginCMDControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;
};
