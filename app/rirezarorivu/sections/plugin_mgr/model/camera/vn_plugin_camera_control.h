#pragma once

#include "vn_plugin_connector.h"

// The remote camera of a host.
class VNPluginCameraControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;
};
