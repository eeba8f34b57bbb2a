#include "r_display_setting_item.h"

#include <QtCore/QCborMap>

#include "../../../../vn_base/tool/ordered_json.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

QByteArray displaySettingToJson(const RDisplaySettingItem& item) {
  QCborMap map;
  map.insert(u"width"_s, item.width);
  map.insert(u"height"_s, item.height);
  map.insert(u"color"_s, item.colour);
  map.insert(u"hiDPI"_s, item.highDpi ? 1 : 0);
  map.insert(u"origin"_s, item.origin);
  map.insert(u"isSplitScreen"_s, item.splitScreen);
  map.insert(u"screenIndex"_s, item.screenIndex);
  map.insert(u"channelId"_s, item.channelId);
  return vn::tool::orderedJson(QCborValue(map));
}

RDisplaySettingItem displaySettingFromJson(const QString& text) {
  const std::optional<QCborValue> parsed = vn::tool::parseOrderedJson(text.toUtf8());
  if (!parsed || !parsed->isMap()) {
    return {};
  }
  const PexaMap json(parsed->toMap());
  RDisplaySettingItem item;
  item.width = static_cast<int>(json.safeIntValue(u"width"_s));
  item.height = static_cast<int>(json.safeIntValue(u"height"_s));
  item.colour = static_cast<int>(json.safeIntValue(u"color"_s));
  item.highDpi = json.safeIntValue(u"hiDPI"_s) > 0;
  item.origin = json.safeBoolValue(u"origin"_s);
  item.splitScreen = json.safeBoolValue(u"isSplitScreen"_s);
  item.screenIndex = static_cast<int>(json.safeIntValue(u"screenIndex"_s));
  item.channelId = static_cast<int>(json.safeIntValue(u"channelId"_s));
  return item;
}
