#include "r_display_setting_item.h"

#include <QtCore/QCborMap>

#include "ordered_json.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

QByteArray RDisplaySettingItem::toJson() const {
  QCborMap map;
  map.insert(u"width"_s, width);
  map.insert(u"height"_s, height);
  map.insert(u"color"_s, color);
  map.insert(u"hiDPI"_s, hiDPI);
  map.insert(u"origin"_s, origin);
  map.insert(u"isSplitScreen"_s, isSplitScreen);
  map.insert(u"screenIndex"_s, screenIndex);
  map.insert(u"channelId"_s, channelId);
  return vn::tool::orderedJson(QCborValue(map));
}

RDisplaySettingItem RDisplaySettingItem::fromJson(const QString& text) {
  const std::optional<QCborValue> parsed = vn::tool::parseOrderedJson(text.toUtf8());
  if (!parsed || !parsed->isMap()) {
    return {};
  }
  const PexaMap json(parsed->toMap());
  RDisplaySettingItem item;
  item.width = json.safeIntValue(u"width"_s);
  item.height = json.safeIntValue(u"height"_s);
  item.color = json.safeIntValue(u"color"_s);
  item.hiDPI = json.safeIntValue(u"hiDPI"_s);
  item.origin = json.safeBoolValue(u"origin"_s);
  item.isSplitScreen = json.safeBoolValue(u"isSplitScreen"_s);
  item.screenIndex = json.safeIntValue(u"screenIndex"_s);
  item.channelId = json.safeIntValue(u"channelId"_s);
  return item;
}

QString RDisplaySettingItem::toString() const {
  return u"RDisplaySettingItem{width: "_s + QString::number(width) + u", height: "_s +
         QString::number(height) + u", color: "_s + QString::number(color) + u", origin: "_s +
         (origin ? u"true"_s : u"false"_s) + u", hiDPI: "_s + QString::number(hiDPI) + u'}';
}
