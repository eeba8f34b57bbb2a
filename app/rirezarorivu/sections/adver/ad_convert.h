#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include "ad_records.h"

// Between the shown ad and the start arguments of an ad window (the pop-ups and the window beside
// the home page): the arguments are the window model's JSON.
class AdConvert final {
 public:
  AdConvert() = delete;

  // The ad of an ad window's arguments: `mediaUrl` from `picUrl`, the texts empty and the ids 0
  // when absent or unreadable; the other members unset.
  static AdvertisementInfo fromAdMapInfo(const QCborMap& args);
  // The arguments of the window beside the home page ("homeRightAd") showing `ad`.
  static QCborMap toHomeRightAdWindowArgs(const QString& keyCode, const AdvertisementInfo& ad);
  // The arguments of a pop-up ad window ("advertising") showing `ad`.
  static QCborMap toPopupAdWindowArgs(const QString& keyCode, const AdvertisementInfo& ad);
};
