#include "r_display_setting_item.h"

#include <QtCore/QCborMap>

#include "../../../../vn_base/tool/ordered_json.h"
#include "app_localizations.h"

using namespace Qt::Literals::StringLiterals;

RDisplaySettingItem RDisplaySettingType::toRDisplaySettingItem() const {
  return RDisplaySettingItem{.width = width,
                             .height = height,
                             .color = color,
                             .hiDPI = hiDPI,
                             .isSplitScreen = isSplitScreen,
                             .screenIndex = screenIndex,
                             .channelId = channelId,
                             .origin = origin};
}

QByteArray RDisplaySettingType::toJson() const {
  QCborMap map;
  map.insert(u"width"_s, width);
  map.insert(u"height"_s, height);
  map.insert(u"color"_s, color);
  map.insert(u"hiDPI"_s, hiDPI);
  map.insert(u"followType"_s, static_cast<int>(followType));
  map.insert(u"origin"_s, origin);
  map.insert(u"isSplitScreen"_s, isSplitScreen);
  map.insert(u"screenIndex"_s, screenIndex);
  map.insert(u"channelId"_s, channelId);
  return vn::tool::orderedJson(QCborValue(map));
}

QString RDisplaySettingType::toString() const {
  return u"RDisplaySettingType{width: "_s + QString::number(width) + u", height: "_s + QString::number(height) +
         u", color: "_s + QString::number(color) + u"}, followType: RdisplayFollowSettingType."_s +
         enumName(followType);
}

QString RDisplaySettingType::displaySettingToString(const AppLocalizations& texts) const {
  QString text = followType == RdisplayFollowSettingType::followVnrcDisplay ? texts.rdMenuResolutionWithRemote()
                                                                            : texts.rdMenuResolutionWithControl();
  if (width > 0 && height > 0) {
    text += u' ' + QString::number(width) + u" x "_s + QString::number(height);
  }
  if (hiDPI == 1) {
    text += u" (HiDPI)"_s;
  }
  return text;
}

RDisplaySettingType toRDisplaySettingType(const RDisplaySettingItem& item, std::optional<int> channelId,
                                          std::optional<bool> isSplitScreen, std::optional<int> screenIndex) {
  return RDisplaySettingType{.width = item.width,
                             .height = item.height,
                             .color = item.color,
                             .hiDPI = item.hiDPI,
                             .followType = RdisplayFollowSettingType::followVnrcDisplay,
                             .isSplitScreen = isSplitScreen.value_or(item.isSplitScreen),
                             .screenIndex = screenIndex.value_or(item.screenIndex),
                             .channelId = channelId.value_or(item.channelId),
                             .origin = item.origin};
}
