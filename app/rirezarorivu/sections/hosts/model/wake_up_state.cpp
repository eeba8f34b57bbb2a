#include "wake_up_state.h"

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborMap objectAt(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isMap() ? value.toMap() : QCborMap();
}

}  // namespace

WakeUpNetworkState WakeUpNetworkState::fromJson(const QCborMap& map) {
  WakeUpNetworkState network;
  network.status = PexaMap(map).safeBoolValue(u"status"_s);
  network.ip = PexaMap(objectAt(map, u"info"_s)).safeStringValue(u"ip"_s);
  return network;
}

WakeUpNetworks WakeUpNetworks::fromJson(const QCborMap& map) {
  WakeUpNetworks networks;
  networks.cellular = WakeUpNetworkState::fromJson(objectAt(map, u"cellular"_s));
  networks.wired = WakeUpNetworkState::fromJson(objectAt(map, u"wired"_s));
  networks.wireless = WakeUpNetworkState::fromJson(objectAt(map, u"wireless"_s));
  return networks;
}

WakeUpState WakeUpState::fromJson(const QCborMap& map) {
  WakeUpState state;
  state.version = PexaMap(map).safeIntValue(u"version"_s);
  state.device = WakeUpDeiveState::fromJson(objectAt(map, u"device"_s), state.version > 1);
  state.networks = WakeUpNetworks::fromJson(objectAt(map, u"network"_s));
  return state;
}
