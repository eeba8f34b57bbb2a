#include "ubw_badge_voice_models.h"

#include "ubw_talk_services.h"

using namespace Qt::Literals::StringLiterals;

UbwBadgeVoiceWindowModel::UbwBadgeVoiceWindowModel()
    : AppWindowBaseModel(true, u"badgeVoice"_s, QString(), u"-1"_s, false) {}

UbwBadgeVoiceWindowModel UbwBadgeVoiceWindowModel::fromFullJson(const QCborMap& map) {
  UbwBadgeVoiceWindowModel model;
  model.rootType = ubw_talk::textOf(map, u"rootType"_s);
  model.keyCode = ubw_talk::textOf(map, u"keyCode"_s);
  model.windowId = ubw_talk::textOf(map, u"windowId"_s);
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  model.index = ubw_talk::integerOf(map.value(u"index"_s));
  model.clientIdx = ubw_talk::integerOf(map.value(u"clientIdx"_s));
  model.voiceType = CppVoiceType(ubw_talk::enumIndexOf(map.value(u"voiceType"_s), kCppVoiceTypeCount));
  model.voiceWindowType = UbwVoiceWindowType(ubw_talk::enumIndexOf(map.value(u"voiceWindowType"_s), kUbwVoiceWindowTypeCount));
  return model;
}

QCborMap UbwBadgeVoiceWindowModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"index"_s, index);
  map.insert(u"clientIdx"_s, clientIdx);
  map.insert(u"voiceType"_s, int(voiceType));
  map.insert(u"voiceWindowType"_s, int(voiceWindowType));
  return map;
}

UbwBadgeSelfChatVoideWindowModel::UbwBadgeSelfChatVoideWindowModel()
    : AppWindowBaseModel(true, u"badgeSelfChatVoice"_s, QString(), u"-1"_s, false) {}

UbwBadgeSelfChatVoideWindowModel UbwBadgeSelfChatVoideWindowModel::fromFullJson(const QCborMap& map) {
  UbwBadgeSelfChatVoideWindowModel model;
  model.rootType = ubw_talk::textOf(map, u"rootType"_s);
  model.keyCode = ubw_talk::textOf(map, u"keyCode"_s);
  model.windowId = ubw_talk::textOf(map, u"windowId"_s);
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  model.index = ubw_talk::integerOf(map.value(u"index"_s));
  model.clientIdx = ubw_talk::integerOf(map.value(u"clientIdx"_s));
  model.peerName = ubw_talk::optionalTextOf(map, u"peerName"_s);
  model.remoteDesktopInfo = ubw_talk::remoteDesktopInfoOf(map.value(u"remoteDesktopInfo"_s));
  return model;
}

QCborMap UbwBadgeSelfChatVoideWindowModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"index"_s, index);
  map.insert(u"clientIdx"_s, clientIdx);
  map.insert(u"peerName"_s, peerName ? QCborValue(*peerName) : QCborValue(QCborValue::Null));
  map.insert(u"remoteDesktopInfo"_s, remoteDesktopInfo ? QCborValue(ubw_talk::remoteDesktopInfoMap(*remoteDesktopInfo))
                                                       : QCborValue(QCborValue::Null));
  return map;
}

RemoteDesktopUbwKmStatusWindowType UbwBadgeSelfChatVoideWindowModel::status() const {
  return remoteDesktopInfo && remoteDesktopInfo->status ? *remoteDesktopInfo->status
                                                        : RemoteDesktopUbwKmStatusWindowType::wating;
}

QString UbwBadgeSelfChatVoideWindowModel::remoteId() const {
  return remoteDesktopInfo && remoteDesktopInfo->remoteId ? *remoteDesktopInfo->remoteId : QString();
}

std::optional<PluginType> UbwBadgeSelfChatVoideWindowModel::pluginType() const {
  return remoteDesktopInfo ? remoteDesktopInfo->pluginType : std::nullopt;
}

RemoteDesktopInfoModel ubw_talk::remoteDesktopInfoOf(const QCborValue& value) {
  RemoteDesktopInfoModel info;
  if (!value.isMap()) return info;
  const QCborMap map = value.toMap();
  info.remoteId = ubw_talk::optionalTextOf(map, u"remoteId"_s);
  info.fastCode = ubw_talk::optionalTextOf(map, u"fastCode"_s);
  info.pluginType = PluginType(ubw_talk::enumIndexOf(map.value(u"pluginType"_s), kPluginTypeCount));
  info.status = RemoteDesktopUbwKmStatusWindowType(ubw_talk::enumIndexOf(map.value(u"status"_s), kKmStatusWindowTypeCount));
  return info;
}

QCborMap ubw_talk::remoteDesktopInfoMap(const RemoteDesktopInfoModel& info) {
  QCborMap map;
  map.insert(u"remoteId"_s, info.remoteId ? QCborValue(*info.remoteId) : QCborValue(QCborValue::Null));
  map.insert(u"fastCode"_s, info.fastCode ? QCborValue(*info.fastCode) : QCborValue(QCborValue::Null));
  map.insert(u"pluginType"_s, info.pluginType ? int(*info.pluginType) : 0);
  map.insert(u"status"_s, info.status ? int(*info.status) : 0);
  return map;
}

