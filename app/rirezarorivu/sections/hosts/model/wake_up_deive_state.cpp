#include "wake_up_deive_state.h"

#include <QtCore/QCborArray>

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void appendCables(const QCborValue& list, bool isInput, QList<KvmCableNewVersion>& cables) {
  if (!list.isArray()) return;
  for (const QCborValue& entry : list.toArray()) {
    if (entry.isMap()) cables.append(KvmCableNewVersion::fromJson(entry.toMap(), isInput));
  }
}

}  // namespace

WakeUpDeiveState WakeUpDeiveState::fromJson(const QCborMap& map, bool isNewProtocol) {
  const PexaMap reader(map);
  WakeUpDeiveState device;
  device.isNewProtocol = isNewProtocol;
  device.hdmiin = reader.safeIntValue(u"hdmiin"_s);
  device.hdmiout = reader.safeIntValue(u"hdmiout"_s);
  device.typeb = reader.nullableIntValue(u"typeb"_s);
  device.typec = reader.nullableIntValue(u"typec"_s);
  device.usb1 = reader.nullableIntValue(u"usb1"_s);
  device.usb2 = reader.nullableIntValue(u"usb2"_s);
  device.tf = reader.nullableIntValue(u"tf"_s);
  if (isNewProtocol) {
    appendCables(map.value(u"in"_s), true, device.cables);
    appendCables(map.value(u"out"_s), false, device.cables);
  }
  return device;
}
