#include "wakeup_device_item.h"

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

WakeupDeviceItem WakeupDeviceItem::fromJson(const QCborMap& map) {
  const PexaMap reader(map);
  WakeupDeviceItem item;
  item.deviceId = reader.nullableIntValue(u"device_id"_s);
  item.isenable = reader.safeBoolValue(u"isenable"_s);
  item.sn = reader.nullableStringValue(u"sn"_s);
  item.raw = map;
  return item;
}
