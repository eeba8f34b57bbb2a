#pragma once

#include <memory>

#include "vn_plugin_connector.h"

class ControlAuxiliaryChannelListener;

// The auxiliary channel beside a desktop session; its listener tells the channel's view model when
// the plug-in connects and disconnects.
class VNPluginAuxChannelControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;

  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;
  // Holds the view model weakly; true.
  bool setAuxiliaryChannelEventListener(const std::shared_ptr<ControlAuxiliaryChannelListener>& viewModel);
};
