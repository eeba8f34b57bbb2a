#include "hardware_setting_services.h"

#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "wakeup_device_item.h"

namespace {

std::optional<HardwareSettingServices>& installed() {
  static std::optional<HardwareSettingServices> services;
  return services;
}

}  // namespace

HardwareSettingServices HardwareSettingServices::defaults() {
  HardwareSettingServices services;
  services.getPlugVersion = [](QString sn) { return ExtensionDetailAboutOnWakeupDeviceItem::getPlugVersion(sn); };
  services.fetchAndApplyFirmwareVersion = [](std::shared_ptr<WakeupDeviceItem> item) {
    return HardwareRecordUpdates::fetchAndApplyFirmwareVersion(item);
  };
  services.updateNameOrDesc = [](std::shared_ptr<WakeupDeviceItem> item, std::optional<QString> name,
                                 std::optional<QString> description) {
    return ExtensionDetailBaseOnWakeupDeviceItem::updateNameOrDesc(item, name, description);
  };
  services.setPlugDefaultStatus = [](qint64 value, QString sn) {
    return ExtensionDetailPlugOpsOnWakeupDeviceItem::setPlugDefaultStatus(value, sn);
  };
  services.setPlugLed = [](bool enable, QString sn) {
    return ExtensionDetailPlugOpsOnWakeupDeviceItem::setPlugLed(enable, sn);
  };
  services.getPlugWifiSsid = [](QString sn) { return ExtensionDetailBaseOnWakeupDeviceItem::getPlugWifiSsid(sn); };
  services.deleteSmartPlug = [](QString sn) { return ExtensionDetailBaseOnWakeupDeviceItem::deleteSmartPlug(sn); };
  services.getPlugUpgradeStatus = [](QString sn) { return ExtensionDetailAboutOnWakeupDeviceItem::getPlugUpgradeStatus(sn); };
  services.startFirmwareUpgrade = [](QString url, QString md5, QString sn, QString version) {
    return ExtensionDetailAboutOnWakeupDeviceItem::startFirmwareUpgrade(url, md5, sn, version);
  };
  services.getSmartPlugUpgradeInfo = [](QString sn, QString version) {
    return ExtensionDetailProtectOnWakeupDeviceItem::getSmartPlugUpgradeInfo(sn, version);
  };
  return services;
}

const HardwareSettingServices& HardwareSettingServices::current() {
  static const HardwareSettingServices product = defaults();
  return installed() ? *installed() : product;
}

HardwareSettingServicesScope::HardwareSettingServicesScope(HardwareSettingServices services) : _previous(installed()) {
  installed() = std::move(services);
}

HardwareSettingServicesScope::~HardwareSettingServicesScope() { installed() = std::move(_previous); }
