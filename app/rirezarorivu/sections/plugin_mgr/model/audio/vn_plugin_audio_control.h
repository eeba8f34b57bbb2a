#pragma once

#include "vn_plugin_connector.h"

// The sound of a session: speaker, microphone, chat and the older sound channel.
class VNPluginAudioControl final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;
};
