#pragma once

#include <QtCore/QStringList>

// The KVM capture box detection of the main window, kept by the capture-box subsystem, which
// has not landed: the default keeps a call log ("startW8Detection", "stopW8Detection").
class W8DeviceManager {
 public:
  virtual ~W8DeviceManager() = default;

  virtual void startW8Detection();
  virtual void stopW8Detection();

  // Every manager's calls, in order: the panel makes its own manager.
  static QStringList& callLog();
};
