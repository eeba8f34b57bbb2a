#pragma once

#include <memory>
#include <optional>

#include "plug_upgrade_info.h"

class WakeupDeviceItem;
struct PlugStatus;

// Runtime values of one record object that its JSON does not carry. Created on first access and
// gone with the record; a reload's new records start empty.
class HardwareRuntimeCache final {
 public:
  // The record's cache; none for no record.
  static std::shared_ptr<HardwareRuntimeCache> of(const std::shared_ptr<const WakeupDeviceItem>& item);

  void updateFromPlugStatus(const PlugStatus& status, bool isOnline);
  void updateSwitchesFromPlugStatus(const PlugStatus& status);

  std::optional<qint64> led;
  std::optional<qint64> defaultStatus;  // power memory
  std::optional<bool> online;           // none: not yet known
  std::optional<PlugUpgradeInfo> upgradeInfo;
  bool hasActionableUpgrade = false;
};
