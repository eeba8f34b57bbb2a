#pragma once

#include <QtCore/QStringList>

// The KVM capture box detection of the main window. The box's channel and its detection
// (`W8DeviceDetection`) are built, but not yet the product services the detection runs on (the
// box's windows among them), so the panel keeps this call log ("startW8Detection",
// "stopW8Detection") and reports the placeholder as reached.
class W8DeviceManager {
 public:
  virtual ~W8DeviceManager() = default;

  virtual void startW8Detection();
  virtual void stopW8Detection();

  // Every manager's calls, in order: the panel makes its own manager.
  static QStringList& callLog();
};
