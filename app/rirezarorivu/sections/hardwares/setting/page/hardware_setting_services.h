#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_records.h"
#include "plug_status.h"
#include "plug_upgrade_info.h"

class WakeupDeviceItem;

// The device-cloud calls of the settings page and its sections. The product's are the hardware
// manager's operations; tests put scripted ones in place for the life of a scope.
struct HardwareSettingServices {
  std::function<QCoro::Task<std::optional<PlugVersionInfo>>(QString sn)> getPlugVersion;
  // The device's version, kept on the record; none when it gives none.
  std::function<QCoro::Task<std::optional<QString>>(std::shared_ptr<WakeupDeviceItem> item)> fetchAndApplyFirmwareVersion;
  std::function<QCoro::Task<void>(std::shared_ptr<WakeupDeviceItem> item, std::optional<QString> name,
                                  std::optional<QString> description)>
      updateNameOrDesc;
  std::function<QCoro::Task<void>(qint64 defaultStatus, QString sn)> setPlugDefaultStatus;
  std::function<QCoro::Task<void>(bool enable, QString sn)> setPlugLed;
  std::function<QCoro::Task<QString>(QString sn)> getPlugWifiSsid;
  std::function<QCoro::Task<void>(QString sn)> deleteSmartPlug;
  // The firmware page's: none on any failure; the start answers the device's result (-1 failed).
  std::function<QCoro::Task<std::optional<PlugUpgradeStatusInfo>>(QString sn)> getPlugUpgradeStatus;
  std::function<QCoro::Task<qint64>(QString url, QString md5, QString sn, QString version)> startFirmwareUpgrade;
  std::function<QCoro::Task<PlugUpgradeInfo>(QString sn, QString version)> getSmartPlugUpgradeInfo;

  static HardwareSettingServices defaults();
  // The calls in effect.
  static const HardwareSettingServices& current();
};

// Scripted calls in place for the life of the scope (tests).
class HardwareSettingServicesScope final {
 public:
  explicit HardwareSettingServicesScope(HardwareSettingServices services);
  ~HardwareSettingServicesScope();
  HardwareSettingServicesScope(const HardwareSettingServicesScope&) = delete;
  HardwareSettingServicesScope& operator=(const HardwareSettingServicesScope&) = delete;

 private:
  std::optional<HardwareSettingServices> _previous;
};
