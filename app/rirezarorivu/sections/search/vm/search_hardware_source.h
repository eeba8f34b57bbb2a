#pragma once

#include <QtCore/QList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class WakeupDeviceItem;

// What the search reads of the smart-hardware manager: its device list as it holds it now (none
// until loaded), and the load that replaces that list.
class ISearchHardwareSource {
 public:
  virtual ~ISearchHardwareSource() = default;
  virtual std::optional<QList<std::shared_ptr<WakeupDeviceItem>>> wakeupDevices() const = 0;
  // Fetches the device list; false after a request error.
  virtual QCoro::Task<bool> loadWakeupDevices() = 0;
};
