#pragma once

#include <QtCore/QString>

// One port of a hardware host as the panels show it.
struct VNHardwareCable {
  QString name;  // "HDMI-IN", "USB-A1", ... or the device's own port name (newer protocol)
  bool isConnected = false;
  bool isInput = false;  // known only in the newer protocol

  bool operator==(const VNHardwareCable&) const = default;
};
