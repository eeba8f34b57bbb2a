#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_records.h"
#include "plug_status.h"
#include "plug_upgrade_info.h"

// The firmware reads of a device's settings page, reached by serial number. The upgrade
// information is the device's firmware version read from the device, then the back end's offer
// for that version; tests install a loader of their own.
class WakeupDeviceItem;

class HardwareSettingLoaders final {
 public:
  HardwareSettingLoaders() = delete;

  using UpgradeInfoLoader = std::function<QCoro::Task<std::optional<PlugUpgradeInfo>>(QString sn)>;
  // Empty puts the device reads back.
  static void setUpgradeInfoLoader(UpgradeInfoLoader loader);

  using StatusLoader = std::function<QCoro::Task<std::optional<PlugStatus>>(std::shared_ptr<WakeupDeviceItem>, QString sn)>;
  using FuncListLoader = std::function<QCoro::Task<std::optional<FuncListInfo>>(QString sn)>;
  // Empty puts the device reads back.
  static void setStatusLoader(StatusLoader loader);
  static void setFuncListLoader(FuncListLoader loader);

  // The device's outlets, light and power-on default (also kept on the record); none on any
  // failure. Never throws.
  static QCoro::Task<std::optional<PlugStatus>> loadStatus(std::shared_ptr<WakeupDeviceItem> item, QString sn);
  // Absent on failure or when the device reports no version. Never throws.
  static QCoro::Task<std::optional<PlugUpgradeInfo>> loadUpgradeInfo(QString sn);
  // The device's function list; none on any failure. Never throws.
  static QCoro::Task<std::optional<FuncListInfo>> loadFuncList(QString sn);
};
