#pragma once

#include "search_hardware_source.h"

// The search's view of the engine's hardware manager.
class SearchHardwareMgrSource final : public ISearchHardwareSource {
 public:
  std::optional<QList<std::shared_ptr<WakeupDeviceItem>>> wakeupDevices() const override;
  QCoro::Task<bool> loadWakeupDevices() override;
};
