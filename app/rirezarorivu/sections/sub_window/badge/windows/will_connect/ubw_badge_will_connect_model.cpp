/*
 * Converts the start data of a request window between a CBOR map and its model, and reads the
 * blocked-visitor record. Reading and writing use the same keys, so a written map can be read
 * back.
 */
#include "ubw_badge_will_connect_model.h"

#include "ubw_badge_start_values.h"

using namespace Qt::Literals::StringLiterals;

UbwBadgeWillConnectModel::UbwBadgeWillConnectModel()
    : AppWindowBaseModel(true, u"willConnect"_s, QString(), u"-1"_s, false) {}

UbwBadgeWillConnectModel UbwBadgeWillConnectModel::fromFullJson(const QCborMap& map) {
  UbwBadgeWillConnectModel model;
  model.rootType = ubw_start::text(map, u"rootType"_s);
  model.keyCode = ubw_start::text(map, u"keyCode"_s);
  model.windowId = ubw_start::text(map, u"windowId"_s);
  // These two are fixed and not taken from the map, whatever it holds.
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  model.index = ubw_start::integer(map.value(u"index"_s));
  model.clientIdx = ubw_start::integer(map.value(u"clientIdx"_s));
  model.pluginType = ubw_start::integer(map.value(u"pluginType"_s));
  model.nSupport = ubw_start::integer(map.value(u"nSupport"_s));
  model.unUsed = ubw_start::integer(map.value(u"unUsed"_s));
  // A missing name becomes null, so the written map carries an explicit null. A value of another
  // type is kept as it is, and peerNameText() then gives an empty text.
  const QCborValue peer = map.value(u"peerName"_s);
  model.peerName = peer.isUndefined() ? QCborValue(QCborValue::Null) : peer;
  model.isChangeControl = ubw_start::integer(map.value(u"isChangeControl"_s));
  return model;
}

QCborMap UbwBadgeWillConnectModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"index"_s, index);
  map.insert(u"clientIdx"_s, clientIdx);
  map.insert(u"pluginType"_s, pluginType);
  map.insert(u"nSupport"_s, nSupport);
  map.insert(u"unUsed"_s, unUsed);
  map.insert(u"peerName"_s, peerName);
  map.insert(u"isChangeControl"_s, isChangeControl);
  return map;
}

BlockInfoModel BlockInfoModel::fromJson(const QCborMap& map) {
  // The uneven casing of these keys matters, because map lookup is case-sensitive.
  return {.peerName = ubw_start::text(map, u"PeerName"_s),
          .uid = ubw_start::text(map, u"Uid"_s),
          .clientId = ubw_start::text(map, u"Clientid"_s),
          .osName = ubw_start::text(map, u"OsName"_s),
          .entSubAccount = ubw_start::flag(map.value(u"bEntsubAccount"_s))};
}
