#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_records.h"
#include "plug_upgrade_info.h"

// The firmware reads of a device's settings page, reached by serial number. The upgrade
// information is the device's firmware version read from the device, then the back end's offer
// for that version; tests install a loader of their own.
class HardwareSettingLoaders final {
 public:
  HardwareSettingLoaders() = delete;

  using UpgradeInfoLoader = std::function<QCoro::Task<std::optional<PlugUpgradeInfo>>(QString sn)>;
  // Empty puts the device reads back.
  static void setUpgradeInfoLoader(UpgradeInfoLoader loader);

  // Absent on failure or when the device reports no version. Never throws.
  static QCoro::Task<std::optional<PlugUpgradeInfo>> loadUpgradeInfo(QString sn);
  // The device's function list; none on any failure. Never throws.
  static QCoro::Task<std::optional<FuncListInfo>> loadFuncList(QString sn);
};
