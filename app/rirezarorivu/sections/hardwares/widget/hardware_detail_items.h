#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

class AppLocalizations;
class WakeupDeviceItem;

enum class HardwareDetailItemValueType { name, description, model, sn, mac, serviceType };

// One row of a device's information panel; the label is read at build time, in the language then.
struct HardwareDetailItemViewModel {
  std::function<QString(const AppLocalizations&)> titleBuilder;
  std::optional<QString> value;
  HardwareDetailItemValueType valueType = HardwareDetailItemValueType::name;
};

namespace hardware_detail_items {
// Name, remark ("-" when empty), model, serial number, MAC address and service edition.
QList<HardwareDetailItemViewModel> getDetailItemList(const WakeupDeviceItem& item, const AppLocalizations& texts);
// 2 the LAN edition, 4 the assured LAN edition, anything else the exclusive edition.
QString getHardwareServiceType(qint64 code, const AppLocalizations& texts);
}  // namespace hardware_detail_items
