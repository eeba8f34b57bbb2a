#pragma once

#include "base_listener.h"

// Events of an auxiliary-channel plug-in (scope 14).
class ControlAuxiliaryChannelListener : public BaseListener {
 public:
  virtual void onPluginConnected() = 0;
  virtual void onPluginDisconnected() = 0;
};
