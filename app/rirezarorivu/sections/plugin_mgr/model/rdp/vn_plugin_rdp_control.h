#pragma once

#include "vn_plugin_connector.h"

// The RDP session of a host.
class VNPluginRDPControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;
};
