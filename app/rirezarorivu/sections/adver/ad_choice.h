#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

#include "ad_records.h"

// What choosing an ad reads and changes: the counters of the ads of one list, the last ad shown
// at the position and the clock. The counters live in the main window's box and are reached by
// window messages, so the caller reads those of the list's ads once before the walk (a snapshot)
// and carries the resets and deletions the walk made back to the box afterwards.
class AdChoiceCounters {
 public:
  // `records` by ad id (decimal text).
  explicit AdChoiceCounters(QHash<QString, AdvertisementCache> records = {}) : _records(std::move(records)) {}

  // The record of the ad at the position; none when there is none or it belongs to another one.
  std::optional<AdvertisementCache> find(const QString& adId, const QString& type) const;
  qint64 viewCount(const QString& adId, const QString& type) const;
  qint64 clickCount(const QString& adId, const QString& type) const;
  qint64 lastVisitTime(const QString& adId, const QString& type) const;

  // The blank record: lookups find nothing for the ad afterwards.
  void reset(const QString& adId);
  void remove(const QString& adId);

  // What the walk changed, in order, for the box.
  const QStringList& resets() const { return _resets; }
  const QStringList& removals() const { return _removals; }

 private:
  QHash<QString, AdvertisementCache> _records;
  QStringList _resets;
  QStringList _removals;
};

struct AdChoiceInput {
  QList<Campaign> campaigns;
  int width = 0;
  int height = 0;
  QString positionKey;
  bool isTextAd = false;
  // Position key and user id joined by "_".
  QString key;
  std::optional<AdvertisementCacheData> lastShown;
  bool marketingBlocked = false;
};

// Times and intervals of campaigns and ads.
class RuleUtils final {
 public:
  RuleUtils() = delete;

  static bool calculateResult(const QList<Rule>& rules, const QString& positionKey, const QString& adId,
                              const AdChoiceCounters& counters);
  static bool canShowAd(const QString& unit, qint64 value, qint64 lastVisitMs);
  static bool internalAllow(const Campaign& campaign, const Advertisement* ad, const AdChoiceCounters& counters);
  static bool internalAllowAdvertisementId(const Campaign& campaign, const QString& adId,
                                           const AdChoiceCounters& counters);
};

class CampaignUtils final {
 public:
  CampaignUtils() = delete;

  static bool isCampaignsValid(const Campaign& campaign);
  static bool isAdvertisementValid(const Advertisement& ad, bool isTextAd);
  static bool isMatchTiming(const Advertisement& ad);
  static bool isMarkingCampaign(const Campaign& campaign) { return campaign.type == u"marketing"; }
  static std::optional<adver::AdvertisementInfo> convertAdvertisementInfo(const Campaign& campaign, int index);
  static const Advertisement* getFirstAdvertisement(const Campaign& campaign);
  static const Media* getFirstMedia(const Advertisement& ad);
};

class AdvertisementFilter final {
 public:
  AdvertisementFilter() = delete;

  // The flattened choice (at most one); none when the position shows nothing this time.
  static std::optional<QList<adver::AdvertisementInfo>> getFilterData(const AdChoiceInput& input,
                                                                      AdChoiceCounters& counters);
  // The ad of the chain that is not used up yet.
  static std::optional<Advertisement> filterAdvertisement(const QList<Advertisement>& ads, const QString& positionKey,
                                                          bool isTextAd, const AdChoiceCounters& counters);
  // The picture that fits the slot best.
  static std::optional<Media> filterMedia(const QList<Media>& medias, int width, int height);
};
