#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

// One smart device of the account as the hardware manager lists it ("wakeup/devices"). Screens
// share the manager's objects, so the same object means the same list entry.
class WakeupDeviceItem final {
 public:
  static WakeupDeviceItem fromJson(const QCborMap& map);

  std::optional<qint64> deviceId;  // "device_id"
  bool isenable = false;           // "isenable"
  std::optional<QString> sn;       // "sn"
  QCborMap raw;                    // the whole entry, for what the hardware screens read
};
