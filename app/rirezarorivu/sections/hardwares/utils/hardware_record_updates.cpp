#include "hardware_record_updates.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>

#include "app_localizations.h"
#include "hardware_checks.h"
#include "hardware_ops.h"
#include "l10n.h"
#include "p_http_error.h"
#include "pexa_map.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kMaxShutdownDelaySeconds = 86'400;

}  // namespace

QList<std::shared_ptr<VNHost>> HardwareRecordUpdates::bindedHosts(const WakeupDeviceItem& item) {
  return getBindedRemotes(item.remoteIds);
}

QList<std::shared_ptr<VNHost>> HardwareRecordUpdates::getBindedRemotes(const QStringList& remoteIds) {
  const QSet<QString> wanted(remoteIds.cbegin(), remoteIds.cend());
  QList<std::shared_ptr<VNHost>> hosts;
  for (const auto& host : VNHostMgr::share().remoteHosts()) {
    if (host && wanted.contains(host->remoteId())) hosts.append(host);
  }
  return hosts;
}

qint64 HardwareRecordUpdates::shutdownDelaySecondsForOutlet(const WakeupDeviceItem& item, qint64 index) {
  const auto find = [&item](qint64 number) -> const WakeupDeviceItemDelay* {
    for (const WakeupDeviceItemDelay& entry : item.delays) {
      if (entry.number == number) return &entry;
    }
    return nullptr;
  };
  const WakeupDeviceItemDelay* entry = find(index);
  if (!entry && index > 0) entry = find(index + 1);
  return std::clamp<qint64>(entry ? entry->delay : 0, 0, kMaxShutdownDelaySeconds);
}

QString HardwareRecordUpdates::normalizeFirmwareVersion(const std::optional<QString>& version) {
  const QString text = version.value_or(QString()).trimmed();
  if (text.startsWith(u'v') || text.startsWith(u'V')) return text.mid(1);
  return text;
}

QString HardwareRecordUpdates::normalizedFirmwareVersion(const WakeupDeviceItem& item) {
  return normalizeFirmwareVersion(item.version);
}

QCoro::Task<std::optional<QString>> HardwareRecordUpdates::fetchAndApplyFirmwareVersion(
    std::shared_ptr<WakeupDeviceItem> item) {
  if (!item || item->sn.isEmpty()) co_return std::nullopt;
  const QString sn = item->sn;
  QCoro::Task<std::optional<PlugVersionInfo>> readingVersion = ExtensionDetailAboutOnWakeupDeviceItem::getPlugVersion(sn);
  const std::optional<PlugVersionInfo> versionInfo = co_await std::move(readingVersion);
  QString version = normalizeFirmwareVersion(versionInfo ? versionInfo->version : std::nullopt);
  if (version.isEmpty()) {
    QCoro::Task<std::optional<PlugInfo>> readingInfo = ExtensionDetailAboutOnWakeupDeviceItem::getPlugInfo(sn);
    const std::optional<PlugInfo> info = co_await std::move(readingInfo);
    version = normalizeFirmwareVersion(info ? info->version : std::nullopt);
  }
  if (version.isEmpty()) co_return std::nullopt;
  item->version = version;
  co_return version;
}

QStringList HardwareRecordUpdates::firmwareUpgradeDescriptionLines(const QString& text) {
  static const QRegularExpression kLineBreak(u"\\r?\\n"_s);
  QStringList lines;
  for (const QString& piece : text.trimmed().split(kLineBreak)) {
    const QString line = piece.trimmed();
    if (!line.isEmpty()) lines.append(line);
  }
  return lines;
}

QStringList HardwareRecordUpdates::firmwareUpgradeLogs(const PlugUpgradeInfo& info) {
  return firmwareUpgradeDescriptionLines(info.description);
}

void HardwareRecordUpdates::applyBindLocalUpdateAfterSuccess(VNHardwareMgr& manager,
                                                             const std::shared_ptr<WakeupDeviceItem>& item,
                                                             qint64 index, const QString& remoteId) {
  if (!item) return;
  const QString id = remoteId.trimmed();
  if (!id.isEmpty()) {
    if (WakeupDeviceItemExtension::isMultiOutletHardware(*item)) {
      item->remotes.removeIf([&id, index](const WakeupDeviceItemRemote& remote) {
        return remote.remoteId.trimmed() == id && remote.number != index;
      });
    }
    if (!manager.remoteIdDevices) manager.remoteIdDevices = RemoteidBindingMap();
    manager.remoteIdDevices->insert(id, WakeupDeviceOfRemoteid::fromJson(item, id));
  }
  manager._notifyListenersHardwareDetailChanged(item);
}

void HardwareRecordUpdates::applyUnbindLocalUpdateAfterSuccess(VNHardwareMgr& manager,
                                                               const std::shared_ptr<WakeupDeviceItem>& item,
                                                               const QString& remoteId) {
  if (!item) return;
  const QString id = remoteId.trimmed();
  if (!id.isEmpty() && manager.remoteIdDevices) {
    const bool stillBound = std::any_of(item->remoteIds.cbegin(), item->remoteIds.cend(),
                                        [&id](const QString& other) { return other.trimmed() == id; });
    if (stillBound) {
      manager.remoteIdDevices->insert(id, WakeupDeviceOfRemoteid::fromJson(item, id));
    } else {
      manager.remoteIdDevices->remove(id);
    }
  }
  manager._notifyListenersHardwareDetailChanged(item);
}

QCoro::Task<std::optional<QString>> HardwareRecordUpdates::updatePowerboardOutletRemark(
    std::shared_ptr<WakeupDeviceItem> item, qint64 index, QString remark) {
  if (!item) co_return l10n().hwSaveFailed();
  const QString sn = item->sn;
  try {
    QCoro::Task<void> saving =
        ExtensionDetailPlugOpsOnWakeupDeviceItem::setPowerStripRemark(item, index, remark.trimmed(), sn);
    co_await std::move(saving);
    co_return std::nullopt;
  } catch (const PHttpError& error) {
    const PHttpResponse* response = error.response();
    if (response && response->data.isMap()) {
      const std::optional<QString> message = PexaMap(response->data.toMap()).nullableStringValue(u"message"_s);
      if (message) co_return *message;
    }
  } catch (const std::exception& error) {
    VnLogger::warning(u"[hardware_record_updates] [updatePowerboardOutletRemark] failed: "_s +
                      QString::fromUtf8(error.what()));
  }
  co_return l10n().hwSaveFailed();
}
