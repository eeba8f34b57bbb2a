#pragma once

#include "vn_plugin_connector.h"

// The file transfer feature of a host.
class VNPluginFileConnector final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;
};
