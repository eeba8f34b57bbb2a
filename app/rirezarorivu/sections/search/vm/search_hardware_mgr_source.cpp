/*
 * Both methods forward to the shared VNHardwareMgr, so this class keeps no device list of its own.
 */
#include "search_hardware_mgr_source.h"

#include "vn_hardware_mgr.h"

std::optional<QList<std::shared_ptr<WakeupDeviceItem>>> SearchHardwareMgrSource::wakeupDevices() const {
  return VNHardwareMgr::share().wakeupDevices;
}

QCoro::Task<bool> SearchHardwareMgrSource::loadWakeupDevices() { return VNHardwareMgr::share().loadWakeupDevices(); }
