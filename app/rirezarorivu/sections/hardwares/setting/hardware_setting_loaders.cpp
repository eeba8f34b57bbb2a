/*
 * Loads a device's status, function list and upgrade offer for the settings pages through three
 * replaceable loaders. Each load copies the loader from its slot, awaits it and turns an exception
 * into a logged empty result, so callers see "no data" and need no error handling. The setters
 * change the loader for the whole process, not for one page.
 */
#include "hardware_setting_loaders.h"

#include <memory>

#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "vn_hardware_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The device by its serial number in the manager's list, so its record takes the version read.
std::shared_ptr<WakeupDeviceItem> settingLoadersDevice(const QString& sn) {
  // A manager without a list yet is treated as an empty one.
  for (const auto& item : VNHardwareMgr::share().wakeupDevices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>())) {
    if (item && item->sn == sn) return item;
  }
  // An unlisted device still gets a record to read into; the version then lands on this temporary
  // object and no listed record changes.
  auto detached = std::make_shared<WakeupDeviceItem>();
  detached->sn = sn;
  return detached;
}

// The installed version has to be read first because the upgrade query takes it. If it can't be
// read, no query is made and the result is empty.
QCoro::Task<std::optional<PlugUpgradeInfo>> deviceUpgradeInfo(QString sn) {
  const std::shared_ptr<WakeupDeviceItem> item = settingLoadersDevice(sn);
  QCoro::Task<std::optional<QString>> reading = HardwareRecordUpdates::fetchAndApplyFirmwareVersion(item);
  const std::optional<QString> version = co_await std::move(reading);
  if (!version) co_return std::nullopt;
  QCoro::Task<PlugUpgradeInfo> asking = ExtensionDetailProtectOnWakeupDeviceItem::getSmartPlugUpgradeInfo(sn, *version);
  PlugUpgradeInfo info = co_await std::move(asking);
  co_return info;
}

// The slot is a function-local static, so it is set to the default loader on first use, whatever
// the start-up order.
HardwareSettingLoaders::UpgradeInfoLoader& loaderSlot() {
  static HardwareSettingLoaders::UpgradeInfoLoader loader = deviceUpgradeInfo;
  return loader;
}

// Wraps the plain status in an optional to fit the loader's signature.
QCoro::Task<std::optional<PlugStatus>> deviceStatus(std::shared_ptr<WakeupDeviceItem> item, QString sn) {
  QCoro::Task<PlugStatus> reading = ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugStatus(item, sn);
  PlugStatus status = co_await std::move(reading);
  co_return status;
}

QCoro::Task<std::optional<FuncListInfo>> deviceFuncList(QString sn) {
  QCoro::Task<FuncListInfo> loading = ExtensionDetailBaseOnWakeupDeviceItem::getFuncList(sn);
  FuncListInfo info = co_await std::move(loading);
  co_return info;
}

HardwareSettingLoaders::StatusLoader& statusSlot() {
  static HardwareSettingLoaders::StatusLoader loader = deviceStatus;
  return loader;
}

HardwareSettingLoaders::FuncListLoader& funcListSlot() {
  static HardwareSettingLoaders::FuncListLoader loader = deviceFuncList;
  return loader;
}

}  // namespace

// Passing an empty loader restores the default. The default is wrapped in StatusLoader so that
// both branches of the conditional have one type.
void HardwareSettingLoaders::setStatusLoader(StatusLoader loader) {
  statusSlot() = loader ? std::move(loader) : StatusLoader(deviceStatus);
}

void HardwareSettingLoaders::setFuncListLoader(FuncListLoader loader) {
  funcListSlot() = loader ? std::move(loader) : FuncListLoader(deviceFuncList);
}

QCoro::Task<std::optional<PlugStatus>> HardwareSettingLoaders::loadStatus(std::shared_ptr<WakeupDeviceItem> item,
                                                                          QString sn) {
  const StatusLoader loader = statusSlot();
  try {
    QCoro::Task<std::optional<PlugStatus>> loading = loader(item, sn);
    // The await has to stay inside the try: returning the task itself would let a failure during
    // the load escape the catch.
    co_return co_await std::move(loading);
  } catch (...) {
    VnLogger::warning(u"[hardware_setting_loaders] [loadStatus] failed"_s);
  }
  co_return std::nullopt;
}

void HardwareSettingLoaders::setUpgradeInfoLoader(UpgradeInfoLoader loader) {
  loaderSlot() = loader ? std::move(loader) : UpgradeInfoLoader(deviceUpgradeInfo);
}

// Standard exceptions are logged with their text; the second catch takes anything else.
QCoro::Task<std::optional<FuncListInfo>> HardwareSettingLoaders::loadFuncList(QString sn) {
  const FuncListLoader loader = funcListSlot();
  try {
    QCoro::Task<std::optional<FuncListInfo>> loading = loader(sn);
    co_return co_await std::move(loading);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[hardware_setting_loaders] [loadFuncList] failed: "_s + QString::fromUtf8(error.what()));
  } catch (...) {
    VnLogger::warning(u"[hardware_setting_loaders] [loadFuncList] failed"_s);
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<PlugUpgradeInfo>> HardwareSettingLoaders::loadUpgradeInfo(QString sn) {
  // A copy: the loader may be replaced while its load runs.
  const UpgradeInfoLoader loader = loaderSlot();
  if (!loader) co_return std::nullopt;
  try {
    QCoro::Task<std::optional<PlugUpgradeInfo>> loading = loader(sn);
    co_return co_await std::move(loading);
  } catch (...) {
    VnLogger::warning(u"[hardware_setting_loaders] [loadUpgradeInfo] failed"_s);
  }
  co_return std::nullopt;
}
