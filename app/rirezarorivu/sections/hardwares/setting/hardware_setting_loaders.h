#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_upgrade_info.h"

// The firmware reads of a device's settings page, reached by serial number. The settings pages
// install the loader that reads the device's firmware version and then its upgrade information;
// until one is installed every load is absent.
class HardwareSettingLoaders final {
 public:
  HardwareSettingLoaders() = delete;

  using UpgradeInfoLoader = std::function<QCoro::Task<std::optional<PlugUpgradeInfo>>(QString sn)>;
  // Empty removes the installed loader.
  static void setUpgradeInfoLoader(UpgradeInfoLoader loader);

  // Absent on failure or when the device reports no version. Never throws.
  static QCoro::Task<std::optional<PlugUpgradeInfo>> loadUpgradeInfo(QString sn);
};
