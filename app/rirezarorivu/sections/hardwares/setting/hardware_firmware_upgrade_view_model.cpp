/*
 * Keeps a device's prefetched firmware offer and its badge on the record's runtime cache, and lets
 * widgets find the view model that serves them. Prefetching fills both, taking removes only the
 * offer, and clearing drops both. Listeners hear of a change only when the offer or the badge
 * really differs.
 */
#include "hardware_firmware_upgrade_view_model.h"

#include <QtCore/QVariant>

#include "hardware_runtime_cache.h"
#include "wakeup_device_item.h"

namespace {

constexpr const char* kInheritedProperty = "vnFirmwareUpgradeViewModel";

// Decides whether listeners are told of a new offer; a field not compared here could change
// without a signal.
bool sameOffer(const PlugUpgradeInfo& a, const PlugUpgradeInfo& b) {
  return a.code == b.code && a.isUpgrade == b.isUpgrade && a.isForce == b.isForce && a.downloadUrl == b.downloadUrl &&
         a.description == b.description && a.version == b.version && a.md5 == b.md5;
}

}  // namespace

// At each level a direct child wins over an inherited one, and the climb starts at `from` itself.
HardwareFirmwareUpgradeViewModel* HardwareFirmwareUpgradeViewModel::findAbove(const QObject* from) {
  for (const QObject* above = from; above; above = above->parent()) {
    if (auto* found = above->findChild<HardwareFirmwareUpgradeViewModel*>(QString(), Qt::FindDirectChildrenOnly)) {
      return found;
    }
    const QVariant inherited = above->property(kInheritedProperty);
    // An unset property yields a null object, so the cast fails and the climb goes on.
    if (auto* named = qobject_cast<HardwareFirmwareUpgradeViewModel*>(inherited.value<QObject*>())) return named;
  }
  return nullptr;
}

void HardwareFirmwareUpgradeViewModel::inheritFor(QObject* route, HardwareFirmwareUpgradeViewModel* model) {
  if (!route || !model) return;
  // Cleared when the model goes, so a route that outlives its page finds none.
  route->setProperty(kInheritedProperty, QVariant::fromValue(static_cast<QObject*>(model)));
  // With the route as context, the connection ends when the route is destroyed first.
  QObject::connect(model, &QObject::destroyed, route, [route] { route->setProperty(kInheritedProperty, QVariant()); });
}

void HardwareFirmwareUpgradeViewModel::applyPlugUpgradePrefetch(const std::shared_ptr<WakeupDeviceItem>& device,
                                                                 const PlugUpgradeInfo& info) {
  const std::shared_ptr<HardwareRuntimeCache> cache = HardwareRuntimeCache::of(device);
  if (!cache) return;
  const bool badge = info.hasActionableFirmwareUpgrade();
  // Both comparisons must come before the writes below. After a take the cache holds no offer, so
  // applying the same one again counts as a change.
  const bool changedInfo = !cache->upgradeInfo || !sameOffer(*cache->upgradeInfo, info);
  const bool changedBadge = cache->hasActionableUpgrade != badge;
  cache->upgradeInfo = info;
  cache->hasActionableUpgrade = badge;
  if (changedInfo || changedBadge) notifyListeners();
}

std::optional<PlugUpgradeInfo> HardwareFirmwareUpgradeViewModel::takePlugUpgradePrefetchIfMatches(
    const std::shared_ptr<WakeupDeviceItem>& device) {
  const std::shared_ptr<HardwareRuntimeCache> cache = HardwareRuntimeCache::of(device);
  if (!cache || !cache->upgradeInfo) return std::nullopt;
  std::optional<PlugUpgradeInfo> taken = std::move(cache->upgradeInfo);
  // Moving from an optional leaves it engaged; without the reset a second take would return an
  // emptied offer.
  cache->upgradeInfo.reset();
  return taken;
}

void HardwareFirmwareUpgradeViewModel::clearPlugUpgradeUiState(const std::shared_ptr<WakeupDeviceItem>& device) {
  const std::shared_ptr<HardwareRuntimeCache> cache = HardwareRuntimeCache::of(device);
  if (!cache) return;
  // Clearing an already empty state stays silent.
  const bool had = cache->upgradeInfo.has_value() || cache->hasActionableUpgrade;
  cache->upgradeInfo.reset();
  cache->hasActionableUpgrade = false;
  if (had) notifyListeners();
}

bool HardwareFirmwareUpgradeViewModel::hasBadge(const std::shared_ptr<const WakeupDeviceItem>& device) {
  if (!device || device->sn.isEmpty()) return false;
  const std::shared_ptr<HardwareRuntimeCache> cache = HardwareRuntimeCache::of(device);
  return cache && cache->hasActionableUpgrade;
}
