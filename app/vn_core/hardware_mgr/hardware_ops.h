#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_records.h"
#include "plug_upgrade_info.h"
#include "plug_status.h"
#include "protect_records.h"

class WakeupDeviceItem;

// The operations a device screen runs on one device. Each sends one request, checks the answer
// and fails by throwing PHttpError (read it with ResponseError); those taking the record change it
// only after success. `sn` is the record's serial number.

// Outlets, timers, countdowns, electricity, logs, remarks, LED and power-on state.
class ExtensionDetailPlugOpsOnWakeupDeviceItem final {
 public:
  ExtensionDetailPlugOpsOnWakeupDeviceItem() = delete;

  // Also kept as the record's plugStatus.
  static QCoro::Task<PlugStatus> getPlugStatus(std::shared_ptr<WakeupDeviceItem> item, QString sn);
  static QCoro::Task<void> setPlugStatus(QString sn, qint64 index, qint64 status);
  static QCoro::Task<PlugElectricInfo> getPlugElectric(QString sn);
  static QCoro::Task<SmartPlugElectricInfo> getSmartPlugElectric(QString date, QString sn, QString isall = QStringLiteral("0"));
  static QCoro::Task<PlugAlarmLogsPageResult> getPlugAlarmLogs(QString sn, qint64 index = 0, qint64 limit = 20,
                                                               qint64 page = 1);
  // A device without the timer API (or refusing it) gives the outlet's timers of a status read.
  static QCoro::Task<QList<PlugTimer>> getPlugTimers(std::shared_ptr<WakeupDeviceItem> item, qint64 index, QString sn);
  static QCoro::Task<void> addPlugTimer(qint64 index, QString sn, QCborMap timer);
  static QCoro::Task<void> setPlugTimer(qint64 action, qint64 enabled, qint64 index, qint64 repeat, QString sn,
                                        qint64 time, std::optional<qint64> timerId);
  static QCoro::Task<void> delPlugTimer(qint64 index, qint64 repeat, QString sn, qint64 time,
                                        std::optional<qint64> timerId = std::nullopt);
  // Result 11: the outlet has no countdown, which is no failure.
  static QCoro::Task<PlugCntDown> getPlugCntDown(qint64 index, QString sn);
  static QCoro::Task<void> addPlugCntDown(qint64 action, qint64 count, qint64 index, QString sn);
  static QCoro::Task<void> delPlugCntDown(qint64 index, QString sn);
  static QCoro::Task<void> openAllPlug(QString sn);
  static QCoro::Task<void> closeAllPlug(QString sn);
  static QCoro::Task<void> setPlugLed(bool enable, QString sn);
  static QCoro::Task<void> setPlugDefaultStatus(qint64 defaultStatus, QString sn);
  static QCoro::Task<void> setPowerStripRemark(std::shared_ptr<WakeupDeviceItem> item, qint64 index, QString remark,
                                               QString sn);
};

// Function list, name, delays, binding, Wi-Fi and deletion.
class ExtensionDetailBaseOnWakeupDeviceItem final {
 public:
  ExtensionDetailBaseOnWakeupDeviceItem() = delete;

  static QCoro::Task<FuncListInfo> getFuncList(QString sn);
  static QCoro::Task<QString> getPlugWifiSsid(QString sn);
  // Sends nothing when neither is given; a missing one is sent as the record's current value.
  static QCoro::Task<void> updateNameOrDesc(std::shared_ptr<WakeupDeviceItem> item,
                                            std::optional<QString> hardwareName = std::nullopt,
                                            std::optional<QString> hardwareDescription = std::nullopt);
  static QCoro::Task<void> setSocketDelay(std::shared_ptr<WakeupDeviceItem> item, qint64 delay, qint64 index,
                                          QString sn);
  // The callers announce a binding change themselves.
  static QCoro::Task<void> bindDevice(std::shared_ptr<WakeupDeviceItem> item, qint64 index, QString remoteId,
                                      QString sn);
  static QCoro::Task<void> unbindDevice(std::shared_ptr<WakeupDeviceItem> item, qint64 index, QString remoteId,
                                        QString sn);
  static QCoro::Task<void> deleteSmartPlug(QString sn);
};

// Versions, device state and firmware. The four readers never throw: none on any failure.
class ExtensionDetailAboutOnWakeupDeviceItem final {
 public:
  ExtensionDetailAboutOnWakeupDeviceItem() = delete;

  static QCoro::Task<std::optional<PlugVersionInfo>> getPlugVersion(QString sn);
  static QCoro::Task<std::optional<PlugInfo>> getPlugInfo(QString sn);
  static QCoro::Task<std::optional<PlugUpgradeStatusInfo>> getPlugUpgradeStatus(QString sn);
  static QCoro::Task<std::optional<PlugDeviceStatusInfo>> getPlugDeviceStatus(QString sn);
  // The device's "result" (0 accepted), -1 for a failed status or none.
  static QCoro::Task<qint64> startFirmwareUpgrade(QString downloadUrl, QString md5, QString sn, QString version);
};

// Firmware-upgrade information and the temperature and humidity sensor.
class ExtensionDetailProtectOnWakeupDeviceItem final {
 public:
  ExtensionDetailProtectOnWakeupDeviceItem() = delete;

  static QCoro::Task<PlugUpgradeInfo> getSmartPlugUpgradeInfo(QString sn, QString version);
  static QCoro::Task<TemperatureHumidityConfig> getTemperatureHumidityConfig(QString sn);

  // Whole-device rules ("idxs" "0") first, the rest in the service's order.
  static QCoro::Task<QList<PduPowerProtect>> getPowerProtects(QString sn);
  static QCoro::Task<void> updatePowerProtect(QString ruleId, qint64 power, QString sn, qint64 triggerType);
  // A device that never saved limits answers "smartplug/record_not_exist": its defaults come back.
  static QCoro::Task<PduCurrentProtect> getCurrentProtection(QString sn);
  static QCoro::Task<PduVdcProtect> getVdcProtection(QString sn);
  // `actionType` 1 saves the lower limit, any other the upper one.
  static QCoro::Task<void> saveCurrentProtection(qint64 actionType, qint64 hysteresis, bool enabled, QString sn,
                                                 qint64 triggerType, qint64 value);
  static QCoro::Task<void> saveVdcProtection(qint64 actionType, qint64 hysteresis, bool enabled, QString sn,
                                             qint64 triggerType, qint64 value);
};

// One card of the cellular-device provisioning ("iccid_statuses").
struct SimStatusEntity {
  static SimStatusEntity fromJson(const QCborMap& map);

  QString sn;
  QString iccid;
  qint64 activateStatus = 0;  // "activate_status"
};

// The SIM card of a cellular device.
class ExtensionDetailSimOnWakeupDeviceItem final {
 public:
  ExtensionDetailSimOnWakeupDeviceItem() = delete;

  static QCoro::Task<SimActivateStatusEntity> getSimActivateStatus(QString iccid);
  static QCoro::Task<void> activateSim(QString iccid, QString sn);
  static QCoro::Task<QList<SimStatusEntity>> getSimStatusList();
};
