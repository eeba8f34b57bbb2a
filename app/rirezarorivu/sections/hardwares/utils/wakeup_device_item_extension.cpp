#include "wakeup_device_item_extension.h"

#include "app_localizations.h"
#include "socket_request_utils.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr qint64 kSmartPlugType = 5;
}  // namespace

bool WakeupDeviceItemExtension::isSocket(const WakeupDeviceItem& item) {
  return item.type == kSmartPlugType && !isPowerboard(item);
}

bool WakeupDeviceItemExtension::isPowerboard(const WakeupDeviceItem& item) {
  return item.type == kSmartPlugType && item.powerboardFlag;
}

bool WakeupDeviceItemExtension::isPduModel(const WakeupDeviceItem& item) {
  const QString model = item.model.toUpper();
  return model.contains(u"J9"_s) || model.contains(u"PDU"_s);
}

bool WakeupDeviceItemExtension::isMultiOutletHardware(const WakeupDeviceItem& item) {
  return item.outletCount >= 2 || isPowerboard(item) || isPduModel(item);
}

bool WakeupDeviceItemExtension::isPwk(const WakeupDeviceItem& item) {
  return item.type == 0 || item.type == 7 || item.type == 8;
}

bool WakeupDeviceItemExtension::isH6Model(const WakeupDeviceItem& item) { return item.model.toLower().startsWith(u"h6"_s); }

bool WakeupDeviceItemExtension::isJ7Model(const WakeupDeviceItem& item) { return item.model.toLower().startsWith(u"j7"_s); }

bool WakeupDeviceItemExtension::isSmartPlugH3ProModel(const WakeupDeviceItem& item) {
  return SocketRequestUtils::isSmartPlugH3ProSeries(item.model.trimmed());
}

bool WakeupDeviceItemExtension::isCensusQuantityModel(const WakeupDeviceItem& item) {
  return SocketRequestUtils::isCensusQuantityModel(item.model.trimmed());
}

QString WakeupDeviceItemExtension::classifyName(const WakeupDeviceItem& item, const AppLocalizations& texts) {
  if (isPowerboard(item)) return texts.hwSmartPowerStrip();
  if (isSocket(item)) return texts.hwSmartSocket();
  if (isPduModel(item)) return texts.hwSmartPdu();
  return texts.hwBootDevice();
}

QString WakeupDeviceItemExtension::getHardwareDetailItemString(const WakeupDeviceItem& item, HardwareColumnType column) {
  switch (column) {
    case HardwareColumnType::name:
      return item.name;
    case HardwareColumnType::description:
      return item.description.isEmpty() ? u"-"_s : item.description;
    case HardwareColumnType::hostCount:
      return QString::number(item.remoteIds.size());
  }
  return {};
}
