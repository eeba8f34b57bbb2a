#pragma once

#include "vn_plugin_connector.h"

// The remote desktop of a host (also watching, the extended screen and projection).
class VNPluginDesktopConnector : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;

  // Whether a coming `disconnect` state may start a reconnect.
  bool getShouldReconnect() const { return _shouldReconnect; }
  void setShouldReconnect(bool value) { _shouldReconnect = value; }

  // The sessions that sub-features of the same host reuse; "" while unavailable.
  virtual QString getReconnectSession() { return {}; }
  virtual QString getAuxiliaryChannelSession() { return {}; }

 private:
  bool _shouldReconnect = true;
};
