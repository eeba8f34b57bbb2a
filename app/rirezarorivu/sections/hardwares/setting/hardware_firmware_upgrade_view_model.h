#pragma once

#include <QtCore/QObject>

// The firmware-upgrade state of the device pages under one detail host; each host makes its own
// and it goes with the host. It tells when a device's prefetched upgrade state changes.
class HardwareFirmwareUpgradeViewModel final : public QObject {
  Q_OBJECT

 public:
  explicit HardwareFirmwareUpgradeViewModel(QObject* parent = nullptr) : QObject(parent) {}
  void notifyListeners() { Q_EMIT changed(); }

 Q_SIGNALS:
  void changed();
};
