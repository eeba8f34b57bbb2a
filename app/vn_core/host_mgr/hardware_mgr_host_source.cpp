#include "hardware_mgr_host_source.h"

#include "vn_hardware_mgr.h"

QCoro::Task<bool> HardwareMgrHostSource::loadWakeupDevices() { return VNHardwareMgr::share().loadWakeupDevices(); }

std::shared_ptr<WakeupDeviceItem> HardwareMgrHostSource::hardwareInfo(const QString& remoteId) const {
  const std::optional<WakeupDeviceOfRemoteid> binding = VNHardwareMgr::share().bindingOf(remoteId);
  return binding ? binding->device : nullptr;
}
