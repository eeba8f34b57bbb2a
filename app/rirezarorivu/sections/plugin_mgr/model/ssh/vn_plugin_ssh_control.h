#pragma once

#include "vn_plugin_connector.h"

// The SSH terminal of a host.
class VNPluginSSHControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;
};
