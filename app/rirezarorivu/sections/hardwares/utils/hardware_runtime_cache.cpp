#include "hardware_runtime_cache.h"

#include <map>

#include "plug_status.h"
#include "wakeup_device_item.h"

namespace {

// Keyed by the record's ownership, so a new record at a freed record's address never finds the
// old values; entries of records that are gone are dropped on the next access.
using RuntimeCacheMap = std::map<std::weak_ptr<const WakeupDeviceItem>, std::shared_ptr<HardwareRuntimeCache>,
                                 std::owner_less<std::weak_ptr<const WakeupDeviceItem>>>;

RuntimeCacheMap& hardwareRuntimeCacheMap() {
  static RuntimeCacheMap caches;
  return caches;
}

}  // namespace

std::shared_ptr<HardwareRuntimeCache> HardwareRuntimeCache::of(const std::shared_ptr<const WakeupDeviceItem>& item) {
  if (!item) return nullptr;
  RuntimeCacheMap& caches = hardwareRuntimeCacheMap();
  std::erase_if(caches, [](const auto& entry) { return entry.first.expired(); });
  auto& cache = caches[item];
  if (!cache) cache = std::make_shared<HardwareRuntimeCache>();
  return cache;
}

void HardwareRuntimeCache::updateFromPlugStatus(const PlugStatus& status, bool isOnline) {
  online = isOnline;
  updateSwitchesFromPlugStatus(status);
}

void HardwareRuntimeCache::updateSwitchesFromPlugStatus(const PlugStatus& status) {
  led = status.led;
  defaultStatus = status.defSt;
}
