#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "ad_records.h"

// The readers and writers of the campaign list and the counter record in their JSON forms.
class AdvertisementParse final {
 public:
  struct Overrides {
    std::optional<QString> userId;
    std::optional<QString> advertisementKey;
    std::optional<bool> isFree;
  };

  AdvertisementParse() = delete;

  // One campaign per element of a non-empty `campaigns` list; anything else gives none. A value of
  // the wrong kind throws AdParseTypeError.
  static QList<Campaign> parseCampaigns(const QJsonValue& data, const Overrides& overrides = {});
  static QList<Advertisement> parseAdvertisements(const QJsonValue& data);
  static QList<Media> parseMedias(const QJsonValue& data);

  // The window form; the empty text and text that is not JSON give an empty list.
  static QList<Campaign> parseCampaignsFromJson(const QString& text);
  static QString convertCampaignsToJson(const QList<Campaign>& campaigns);

  // None for the empty text and anything that is not a JSON object.
  static std::optional<AdvertisementCache> parseAdvertisementCache(const QString& text);
  static QString convertAdvertisementCache(const std::optional<AdvertisementCache>& record);
};
