#include "hardware_detail_items.h"

#include "app_localizations.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

namespace hardware_detail_items {

QString getHardwareServiceType(qint64 code, const AppLocalizations& texts) {
  if (code == 2) return texts.lanVersion();
  if (code == 4) return texts.lanNoWorry();
  return texts.exclusiveaVerison();
}

QList<HardwareDetailItemViewModel> getDetailItemList(const WakeupDeviceItem& item, const AppLocalizations& texts) {
  using Type = HardwareDetailItemValueType;
  return {
      {[](const AppLocalizations& t) { return t.hardwareName(); }, item.name, Type::name},
      {[](const AppLocalizations& t) { return t.note(); },
       WakeupDeviceItemExtension::getHardwareDetailItemString(item, HardwareColumnType::description), Type::description},
      {[](const AppLocalizations& t) { return t.hardwareModel(); }, item.model, Type::model},
      {[](const AppLocalizations& t) { return t.hardwareSn(); }, item.sn, Type::sn},
      {[](const AppLocalizations& t) { return t.hardwareMac(); }, item.mac, Type::mac},
      {[](const AppLocalizations& t) { return t.hardwareServiceType(); }, getHardwareServiceType(item.serviceType, texts),
       Type::serviceType},
  };
}

}  // namespace hardware_detail_items
