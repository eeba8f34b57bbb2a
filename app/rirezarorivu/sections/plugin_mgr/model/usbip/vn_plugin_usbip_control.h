#pragma once

#include "vn_plugin_connector.h"

// USB over IP with a host.
class VNPluginUsbipControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;
};
