/*
 * Carries an ad between its record and the argument map of an ad window. Both window kinds share
 * windowArgs, and fromAdMapInfo reads the same keys back, accepting numbers and texts in place of
 * each other.
 */
#include "ad_convert.h"

#include <QtCore/QCborValue>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Numbers are turned into text; a missing key or any other type gives an empty text.
QString textIn(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  return {};
}

qint64 integerIn(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) {
    const double number = value.toDouble();
    // The bound lies just below 2^53, up to which a double holds whole numbers exactly; beyond it,
    // or if not finite, the result is 0. Fractions are cut off, so 12.7 gives 12.
    return std::isfinite(number) && std::fabs(number) < 9e15 ? qint64(number) : 0;
  }
  if (value.isString()) {
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
  }
  return 0;
}

// Unset optionals go out as an empty text or 0, so after a round trip they come back set. The
// track address is sent under two keys, trackUrl and jumpUrl.
QCborMap windowArgs(const QString& rootType, const QString& keyCode, const AdvertisementInfo& ad) {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, true);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, u"-1"_s);
  map.insert(u"picUrl"_s, ad.mediaUrl.value_or(QString()));
  map.insert(u"trackUrl"_s, ad.trackUrl);
  map.insert(u"landingUrl"_s, ad.landingUrl);
  map.insert(u"target"_s, ad.target);
  map.insert(u"mediaId"_s, ad.mediaId.value_or(0));
  map.insert(u"positionId"_s, ad.positionId.value_or(0));
  map.insert(u"bannerId"_s, ad.bannerId.value_or(0));
  map.insert(u"userId"_s, ad.userId);
  map.insert(u"adType"_s, ad.adType);
  map.insert(u"advertisementId"_s, ad.advertisementId);
  map.insert(u"jumpUrl"_s, ad.trackUrl);
  return map;
}

}  // namespace

// Fills only the fields the map carries; the title, description and rules keep their starting
// values.
AdvertisementInfo AdConvert::fromAdMapInfo(const QCborMap& args) {
  AdvertisementInfo ad;
  ad.mediaUrl = textIn(args, u"picUrl"_s);
  ad.trackUrl = textIn(args, u"trackUrl"_s);
  ad.target = textIn(args, u"target"_s);
  ad.userId = textIn(args, u"userId"_s);
  ad.adType = textIn(args, u"adType"_s);
  ad.landingUrl = textIn(args, u"landingUrl"_s);
  ad.mediaId = integerIn(args, u"mediaId"_s);
  ad.positionId = integerIn(args, u"positionId"_s);
  ad.bannerId = integerIn(args, u"bannerId"_s);
  ad.advertisementId = integerIn(args, u"advertisementId"_s);
  return ad;
}

// Differs from the popup variant only in rootType.
QCborMap AdConvert::toHomeRightAdWindowArgs(const QString& keyCode, const AdvertisementInfo& ad) {
  return windowArgs(u"homeRightAd"_s, keyCode, ad);
}

QCborMap AdConvert::toPopupAdWindowArgs(const QString& keyCode, const AdvertisementInfo& ad) {
  return windowArgs(u"advertising"_s, keyCode, ad);
}
