#pragma once

#include <qcoro/qcorotask.h>

// What published a cloud-disk service and is driven by its notices: the cloud storage process.
class ICloudDiskServiceOwner {
 public:
  virtual ~ICloudDiskServiceOwner() = default;
  // The helper process connected to the service.
  virtual QCoro::Task<void> rcCloneInteractive() = 0;
  // The helper process sent data.
  virtual QCoro::Task<void> startCloudSwitch() = 0;
};
