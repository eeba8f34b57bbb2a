/*
 * Carries a chat window's start data to and from a CBOR map. Writing puts null for an absent
 * optional, so the keys are always present; reading accepts missing or odd values and falls back
 * instead of failing. The two directions are not exact mirrors, because the kinds and the first
 * message are filled in even when the map had none.
 */
#include "ubw_badge_chat_window_model.h"

#include "ubw_talk_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborValue orNull(const std::optional<QString>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

}  // namespace

UbwBadgeChatWindowModel::UbwBadgeChatWindowModel()
    : AppWindowBaseModel(true, u"badgeChat"_s, QString(), u"-1"_s, false) {}

UbwBadgeChatWindowModel UbwBadgeChatWindowModel::fromFullJson(const QCborMap& map) {
  UbwBadgeChatWindowModel model;
  model.rootType = ubw_talk::textOf(map, u"rootType"_s);
  model.keyCode = ubw_talk::textOf(map, u"keyCode"_s);
  model.windowId = ubw_talk::textOf(map, u"windowId"_s);
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  // The enum is set even for a missing or null entry, so an absent kind written by toJsonFullMap
  // comes back as the one with index 0.
  model.windowType = UbwChatWindowType(ubw_talk::enumIndexOf(map.value(u"windowType"_s), 2));
  model.pluginType = PluginType(ubw_talk::enumIndexOf(map.value(u"pluginType"_s), kPluginTypeCount));
  model.index = ubw_talk::integerOf(map.value(u"index"_s));
  model.clientIdx = ubw_talk::integerOf(map.value(u"clientIdx"_s));
  // Stays absent unless the entry is a real boolean, so unknown and false remain distinct.
  const QCborValue fast = map.value(u"isFastCode"_s);
  if (fast.isBool()) model.isFastCode = fast.toBool();
  model.remoteId = ubw_talk::optionalTextOf(map, u"remoteId"_s);
  model.title = ubw_talk::optionalTextOf(map, u"title"_s);
  model.fastCode = ubw_talk::optionalTextOf(map, u"fastCode"_s);
  // A missing entry becomes an empty map and then an empty item; the chat widget tells it apart by
  // its empty id.
  model.chatItemModel = UbwBadgeChatItemModel::fromFullJson(map.value(u"chatItemModel"_s).toMap());
  return model;
}

QCborMap UbwBadgeChatWindowModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"windowType"_s, windowType ? QCborValue(int(*windowType)) : QCborValue(QCborValue::Null));
  map.insert(u"isFastCode"_s, isFastCode ? QCborValue(*isFastCode) : QCborValue(QCborValue::Null));
  map.insert(u"remoteId"_s, orNull(remoteId));
  map.insert(u"title"_s, orNull(title));
  map.insert(u"fastCode"_s, orNull(fastCode));
  map.insert(u"pluginType"_s, pluginType ? QCborValue(int(*pluginType)) : QCborValue(QCborValue::Null));
  map.insert(u"index"_s, index);
  map.insert(u"clientIdx"_s, clientIdx);
  map.insert(u"chatItemModel"_s, chatItemModel ? QCborValue(chatItemModel->toJsonFullMap()) : QCborValue(QCborValue::Null));
  return map;
}

// Presence decides, not content: a title that is set but empty still wins over the fast code.
QString UbwBadgeChatWindowModel::displayTitle() const {
  if (title) return *title;
  if (fastCode) return *fastCode;
  return {};
}
