#pragma once

#include "vn_plugin_connector.h"

// Sharing local folders with the host of a desktop session.
class VNPluginFolderShareControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;
};
