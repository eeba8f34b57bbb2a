#include "wake_up_deive_state.h"

#include <QtCore/QCborArray>

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QList<KvmCableNewVersion> cablesOf(const QCborValue& list, bool isInput) {
  QList<KvmCableNewVersion> cables;
  if (!list.isArray()) return cables;
  for (const QCborValue& entry : list.toArray()) {
    if (entry.isMap()) cables.append(KvmCableNewVersion::fromJson(entry.toMap(), isInput));
  }
  return cables;
}

// A port the device reports: its value, 0 when that is no number. None when not reported.
std::optional<qint64> reported(const QCborMap& map, const QString& key) {
  if (!map.contains(key)) return std::nullopt;
  return PexaMap(map).safeIntValue(key);
}

}  // namespace

WakeUpDeiveState WakeUpDeiveState::fromJson(const QCborMap& map, bool isNewProtocol) {
  WakeUpDeiveState device;
  device.isNewProtocol = isNewProtocol;
  if (!isNewProtocol) {
    const PexaMap reader(map);
    device.hdmiin = reader.safeIntValue(u"hdmiin"_s);
    device.hdmiout = reader.safeIntValue(u"hdmiout"_s);
    device.typeb = reported(map, u"typeb"_s);
    device.typec = reported(map, u"typec"_s);
    device.usb1 = reported(map, u"usb1"_s);
    device.usb2 = reported(map, u"usb2"_s);
    device.tf = reported(map, u"tf"_s);
    return device;
  }
  const QList<KvmCableNewVersion> inputs = cablesOf(map.value(u"in"_s), true);
  const QList<KvmCableNewVersion> outputs = cablesOf(map.value(u"out"_s), false);
  for (const KvmCableNewVersion& cable : outputs) {
    const QString type = cable.type.toLower();
    // A later port of the kind wins; one type may name both kinds.
    if (type.contains(u"usb"_s)) device.usb1 = cable.status;
    if (type.contains(u"tf"_s)) device.tf = cable.status;
  }
  device.cables = inputs + outputs;
  return device;
}
