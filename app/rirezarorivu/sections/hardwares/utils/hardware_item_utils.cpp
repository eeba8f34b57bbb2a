#include "hardware_item_utils.h"

#include "app_localizations.h"
#include "hardware_checks.h"
#include "hardware_ops.h"
#include "hardware_runtime_cache.h"
#include "p_http_error.h"
#include "socket_request_utils.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Ext = WakeupDeviceItemExtension;

QString itemUtilsModel(const WakeupDeviceItem& item) { return item.model.trimmed(); }

void itemUtilsNotifyChanged(const std::shared_ptr<WakeupDeviceItem>& item) {
  if (const auto source = item->dataSource.lock()) source->_notifyListenersHardwareDetailChanged(item);
}

}  // namespace

bool HardwareItemUtils::isOnline(const std::shared_ptr<const WakeupDeviceItem>& item) {
  if (!item) return false;
  const auto cache = HardwareRuntimeCache::of(item);
  return cache->online.value_or(item->isEnable);
}

bool HardwareItemUtils::isSupportTemperatureHumidityByModel(const WakeupDeviceItem& item) {
  return itemUtilsModel(item).toLower() == u"j9pro"_s;
}

bool HardwareItemUtils::shouldShowTemperatureHumidityEntry(const std::shared_ptr<const WakeupDeviceItem>& item) {
  return item && isOnline(item) && isSupportTemperatureHumidityByModel(*item);
}

bool HardwareItemUtils::isTemperatureHumidityConnected(const std::optional<PlugElectricInfo>& info) {
  if (!info) return false;
  const QString temperature = info->temperature.value_or(QString()).trimmed();
  const QString humidity = info->humidity.value_or(QString()).trimmed();
  return !temperature.isEmpty() && !humidity.isEmpty() && temperature != u"--"_s && humidity != u"--"_s;
}

bool HardwareItemUtils::isPowerStripElectricCensusModel(const WakeupDeviceItem& item) {
  const QString model = itemUtilsModel(item).toLower();
  return !Ext::isPduModel(item) && (model.startsWith(u"j5"_s) || model.startsWith(u"j7"_s));
}

bool HardwareItemUtils::shouldShowElectricCensusEntryForPowerboard(const WakeupDeviceItem& item) {
  return Ext::isPduModel(item) || isPowerStripElectricCensusModel(item);
}

bool HardwareItemUtils::shouldShowElectricLogEntryForPowerboard(const WakeupDeviceItem& item) {
  return Ext::isPduModel(item) || !isPowerStripElectricCensusModel(item);
}

bool HardwareItemUtils::shouldShowSocketElectricEntry(const WakeupDeviceItem& item) {
  return Ext::isCensusQuantityModel(item) || Ext::isSmartPlugH3ProModel(item);
}

bool HardwareItemUtils::isSupportCurrentVoltageByModel(const WakeupDeviceItem& item) {
  if (Ext::isPduModel(item)) return true;
  const QString model = itemUtilsModel(item).toUpper();
  if (model.isEmpty()) return false;
  return model == u"J5PRO"_s || model.startsWith(u"J5PRO-"_s) || model == u"H4"_s || model.startsWith(u"J7"_s) ||
         model.startsWith(u"H6"_s);
}

bool HardwareItemUtils::isSupportTodayAlarmCount(const WakeupDeviceItem& item) {
  return itemUtilsModel(item).toLower() == u"j9"_s || Ext::isH6Model(item);
}

bool HardwareItemUtils::isSupportLedByModel(const WakeupDeviceItem& item) {
  return SocketRequestUtils::isSupportLedModel(itemUtilsModel(item));
}

bool HardwareItemUtils::isSupportPowerMemoryByModel(const WakeupDeviceItem& item) {
  return SocketRequestUtils::isPowerMemoryModel(itemUtilsModel(item));
}

bool HardwareItemUtils::isSupportNetWaySetting(const WakeupDeviceItem& item) {
  const QString model = itemUtilsModel(item).toLower();
  return model == u"j9"_s || model == u"j9pro"_s;
}

bool HardwareItemUtils::isJ7OrH6Like(const WakeupDeviceItem& item) { return Ext::isJ7Model(item) || Ext::isH6Model(item); }

bool HardwareItemUtils::shouldShowSimManageEntry(const std::shared_ptr<const WakeupDeviceItem>& item) {
  return item && isOnline(item) && isJ7OrH6Like(*item);
}

bool HardwareItemUtils::isFirstVersionFirmware(const WakeupDeviceItem& item) {
  const QString version = item.version.trimmed().toLower();
  return version == u"1.0.0"_s || version == u"v1.0.0"_s;
}

bool HardwareItemUtils::shouldShowCheckNetworkEntry(const WakeupDeviceItem& item, bool hidden) {
  return !isJ7OrH6Like(item) && !hidden && !isFirstVersionFirmware(item);
}

bool HardwareItemUtils::shouldShowPduAllPowerEntry(const std::shared_ptr<const WakeupDeviceItem>& item) {
  return item && isOnline(item) && Ext::isPduModel(*item) && item->outletCount > 0;
}

bool HardwareItemUtils::isPowerStripLike(const WakeupDeviceItem& item) {
  const QString model = item.model.toUpper();
  for (const QString& part : {u"J5"_s, u"J6"_s, u"J7"_s, u"J9"_s}) {
    if (model.contains(part)) return true;
  }
  return false;
}

QString HardwareItemUtils::displayModelName(const WakeupDeviceItem& item, const AppLocalizations& texts) {
  return Ext::classifyName(item, texts) + item.model;
}

bool HardwareItemUtils::isSameHardware(const WakeupDeviceItem& a, const WakeupDeviceItem& b) {
  if (!a.sn.isEmpty() && !b.sn.isEmpty()) return a.sn == b.sn;
  return a.deviceId == b.deviceId;
}

QCoro::Task<std::optional<PlugStatus>> HardwareItemUtils::fetchPlugStatusAndApplyRuntimeCache(
    std::shared_ptr<WakeupDeviceItem> item, std::function<void(const std::exception&)> onRequestError) {
  if (!item || item->sn.isEmpty()) co_return std::nullopt;
  const std::shared_ptr<HardwareRuntimeCache> cache = HardwareRuntimeCache::of(item);
  try {
    QCoro::Task<PlugStatus> reading = ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugStatus(item, item->sn);
    PlugStatus status = co_await std::move(reading);
    cache->updateFromPlugStatus(status, true);
    itemUtilsNotifyChanged(item);
    co_return status;
  } catch (const PHttpError& error) {
    if (onRequestError) onRequestError(error);
    const PHttpResponse* response = error.response();
    if (response && response->statusCode) {
      if (!ResponseError(response).desc.startsWith(u"plug/result_"_s)) {
        cache->online = false;
        itemUtilsNotifyChanged(item);
      }
    }
  } catch (const std::exception& error) {
    if (onRequestError) onRequestError(error);
    VnLogger::warning(u"[hardware_item_utils] [fetchPlugStatusAndApplyRuntimeCache] failed: "_s +
                      QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}
