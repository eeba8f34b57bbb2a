#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_upgrade_info.h"

class VNHardwareMgr;
class VNHost;
class WakeupDeviceItem;

// What screens read from a record beyond its fields, and the corrections made to it in memory
// after an operation succeeded (the manager's listeners are told, the list is not reloaded).
class HardwareRecordUpdates final {
 public:
  HardwareRecordUpdates() = delete;

  // The host list's hosts whose remote id is among the record's, in the host list's order.
  static QList<std::shared_ptr<VNHost>> bindedHosts(const WakeupDeviceItem& item);
  static QList<std::shared_ptr<VNHost>> getBindedRemotes(const QStringList& remoteIds);
  // 0 to 86400 seconds; an outlet above 0 without its own entry takes the next number's.
  static qint64 shutdownDelaySecondsForOutlet(const WakeupDeviceItem& item, qint64 index);
  static QString normalizeFirmwareVersion(const std::optional<QString>& version);
  static QString normalizedFirmwareVersion(const WakeupDeviceItem& item);
  // The device's version, from its version read, else its info read; kept on the record. None
  // when neither gives one. Never throws.
  static QCoro::Task<std::optional<QString>> fetchAndApplyFirmwareVersion(std::shared_ptr<WakeupDeviceItem> item);

  static QStringList firmwareUpgradeDescriptionLines(const QString& text);
  static QStringList firmwareUpgradeLogs(const PlugUpgradeInfo& info);

  // A host is bound to at most one outlet of a device: binding it elsewhere moves it.
  static void applyBindLocalUpdateAfterSuccess(VNHardwareMgr& manager, const std::shared_ptr<WakeupDeviceItem>& item,
                                               qint64 index, const QString& remoteId);
  static void applyUnbindLocalUpdateAfterSuccess(VNHardwareMgr& manager, const std::shared_ptr<WakeupDeviceItem>& item,
                                                 const QString& remoteId);
  // None when saved, else the text to show. Never throws.
  static QCoro::Task<std::optional<QString>> updatePowerboardOutletRemark(std::shared_ptr<WakeupDeviceItem> item,
                                                                          qint64 index, QString remark);
};
