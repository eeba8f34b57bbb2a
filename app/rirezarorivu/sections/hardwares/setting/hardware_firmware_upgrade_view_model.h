#pragma once

#include <QtCore/QObject>

#include <memory>
#include <optional>

#include "plug_upgrade_info.h"

class WakeupDeviceItem;

// The firmware-upgrade state of the device pages under one detail host or pushed settings page;
// each host makes its own and it goes with the host. The state itself sits on the device record's
// runtime cache, so every instance sees the same badge and prefetched offer for one record; only
// the instance that changed it tells its listeners.
class HardwareFirmwareUpgradeViewModel final : public QObject {
  Q_OBJECT

 public:
  explicit HardwareFirmwareUpgradeViewModel(QObject* parent = nullptr) : QObject(parent) {}

  // The nearest instance above `from`: a direct child of `from` or of one of its ancestors.
  // A pushed route names the instance of the page that pushed it (inheritFor).
  static HardwareFirmwareUpgradeViewModel* findAbove(const QObject* from);
  static void inheritFor(QObject* route, HardwareFirmwareUpgradeViewModel* model);

  // Keeps `info` as the record's prefetched offer and sets the badge when it is actionable.
  void applyPlugUpgradePrefetch(const std::shared_ptr<WakeupDeviceItem>& device, const PlugUpgradeInfo& info);
  // The prefetched offer, removed from the cache; the badge stays as it is and nobody is told.
  std::optional<PlugUpgradeInfo> takePlugUpgradePrefetchIfMatches(const std::shared_ptr<WakeupDeviceItem>& device);
  void clearPlugUpgradeUiState(const std::shared_ptr<WakeupDeviceItem>& device);
  // The badge of a device that has a serial number.
  static bool hasBadge(const std::shared_ptr<const WakeupDeviceItem>& device);

  void notifyListeners() { Q_EMIT changed(); }

 Q_SIGNALS:
  void changed();
};
