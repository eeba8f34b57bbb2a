#pragma once

#include "host_account_source.h"

// The host cache's view of the engine's hardware manager: its list load and the device a host is
// bound to.
class HardwareMgrHostSource final : public IHostHardwareSource {
 public:
  QCoro::Task<bool> loadWakeupDevices() override;
  std::shared_ptr<WakeupDeviceItem> hardwareInfo(const QString& remoteId) const override;
};
