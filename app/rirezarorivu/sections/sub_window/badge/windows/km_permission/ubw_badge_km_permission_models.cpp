#include "ubw_badge_km_permission_widget.h"

#include "ubw_badge_voice_models.h"
#include "ubw_talk_services.h"

using namespace Qt::Literals::StringLiterals;

UbwBadgeKMPermissionWindowModel::UbwBadgeKMPermissionWindowModel()
    : AppWindowBaseModel(true, u"badgeKbMousePermission"_s, QString(), u"-1"_s, false) {}

UbwBadgeKMPermissionWindowModel UbwBadgeKMPermissionWindowModel::fromFullJson(const QCborMap& map) {
  UbwBadgeKMPermissionWindowModel model;
  model.rootType = ubw_talk::textOf(map, u"rootType"_s);
  model.keyCode = ubw_talk::textOf(map, u"keyCode"_s);
  model.windowId = ubw_talk::textOf(map, u"windowId"_s);
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  model.index = ubw_talk::integerOf(map.value(u"index"_s));
  model.clientIdx = ubw_talk::integerOf(map.value(u"clientIdx"_s));
  model.peerName = ubw_talk::optionalTextOf(map, u"peerName"_s);
  model.permissionWindowType = UbwKmPermissionWindowType(ubw_talk::enumIndexOf(map.value(u"permissionWindowType"_s), 3));
  return model;
}

QCborMap UbwBadgeKMPermissionWindowModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"index"_s, index);
  map.insert(u"clientIdx"_s, clientIdx);
  map.insert(u"peerName"_s, peerName ? QCborValue(*peerName) : QCborValue(QCborValue::Null));
  map.insert(u"permissionWindowType"_s, int(permissionWindowType));
  return map;
}

UbwBadgeKMSelfPermissionWindowModel::UbwBadgeKMSelfPermissionWindowModel() {
  rootType = u"badgeSelfKbMousePermission"_s;
}

UbwBadgeKMSelfPermissionWindowModel UbwBadgeKMSelfPermissionWindowModel::fromFullJson(const QCborMap& map) {
  UbwBadgeKMSelfPermissionWindowModel model;
  static_cast<UbwBadgeKMPermissionWindowModel&>(model) = UbwBadgeKMPermissionWindowModel::fromFullJson(map);
  model.remoteDesktopInfo = ubw_talk::remoteDesktopInfoOf(map.value(u"remoteDesktopInfo"_s));
  return model;
}

QCborMap UbwBadgeKMSelfPermissionWindowModel::toJsonFullMap() const {
  QCborMap map = UbwBadgeKMPermissionWindowModel::toJsonFullMap();
  map.insert(u"remoteDesktopInfo"_s, ubw_talk::remoteDesktopInfoMap(remoteDesktopInfo));
  return map;
}

RemoteDesktopUbwKmStatusWindowType UbwBadgeKMSelfPermissionWindowModel::status() const {
  return remoteDesktopInfo.status.value_or(RemoteDesktopUbwKmStatusWindowType::wating);
}

int ubwKmPermissionAnswerCode(UbwKmPermissionWindowType right, bool accept) {
  return (int(right) + 1) | (accept ? 0x100 : 0x400);
}
