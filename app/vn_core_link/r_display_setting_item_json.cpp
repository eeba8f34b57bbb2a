#include <algorithm>

#include <QtCore/QCborMap>
#include <QtCore/QHashFunctions>

#include "desktop_display_readers.h"
#include "ordered_json.h"
#include "pexa_map.h"
#include "safe_cast.h"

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
  const PexaMap json(parsed && parsed->isMap() ? parsed->toMap() : QCborMap());
  RDisplaySettingItem item;
  item.width = static_cast<int>(json.safeIntValue(u"width"_s));
  item.height = static_cast<int>(json.safeIntValue(u"height"_s));
  item.color = static_cast<int>(json.safeIntValue(u"color"_s));
  item.hiDPI = static_cast<int>(json.safeIntValue(u"hiDPI"_s));
  item.origin = json.safeBoolValue(u"origin"_s);
  item.isSplitScreen = json.safeBoolValue(u"isSplitScreen"_s);
  item.screenIndex = static_cast<int>(json.safeIntValue(u"screenIndex"_s));
  item.channelId = static_cast<int>(json.safeIntValue(u"channelId"_s));
  return item;
}

QString RDisplaySettingItem::toString() const {
  return u"RDisplaySettingItem{width: "_s + QString::number(width) + u", height: "_s + QString::number(height) +
         u", color: "_s + QString::number(color) + u", origin: "_s + (origin ? u"true"_s : u"false"_s) +
         u", hiDPI: "_s + QString::number(hiDPI) + u'}';
}

int RDisplaySettingItem::maxPixelSize() const {
  const int factor = hiDPI == 1 ? 2 : 1;
  return std::max(width, height) * factor;
}

size_t qHash(const RDisplaySettingItem& item, size_t seed) {
  return qHashMulti(seed, item.width, item.height, item.hiDPI);
}
