#pragma once

#include "vn_plugin_connector.h"

// The auxiliary channel beside a desktop session.
class VNPluginAuxChannelControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;
};
