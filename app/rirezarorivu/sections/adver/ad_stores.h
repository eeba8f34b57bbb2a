#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "ad_records.h"

class KeyValueBox;

// The campaign lists of the positions, box "advertisement_campaign_cache", key position key and
// user id joined by "_". Only the main window opens it; every window, the main window included,
// reaches it through the window messages "insertCampaignList" and "getCampaignList".
class AdvertisementCampaignCache final {
 public:
  static constexpr const char* kBoxName = "advertisement_campaign_cache";

  AdvertisementCampaignCache() = delete;

  // Main window.
  static void registerAdapters();
  // Opens the box when needed. A box file that cannot be opened is kept as
  // "<box>.broken-<yyyyMMdd-HHmmss>" with one warning and an empty box is opened in its place;
  // none when even that fails.
  static QCoro::Task<std::shared_ptr<KeyValueBox>> getBox();
  // None while the box is not open; an empty list when nothing is kept under the key or the kept
  // value does not read (a warning; the next write of the key replaces it).
  static std::optional<QList<Campaign>> innerGetCacheCampaignList(const QString& key);
  static QCoro::Task<> innerCacheCampaignList(QString key, QList<Campaign> campaigns);
  static QCoro::Task<> close();

  // Any window.
  static void cacheCampaignList(const QString& key, const QList<Campaign>& campaigns);
  static QCoro::Task<QList<Campaign>> getCacheCampaignList(QString key);
};

// The counter records of the ads, box "advertisement", key the ad id as decimal text.
class AdvertisementDbOpUtils final {
 public:
  static constexpr const char* kBoxName = "advertisement";

  AdvertisementDbOpUtils() = delete;

  // Main window.
  static void registerAdapters();
  static QCoro::Task<std::shared_ptr<KeyValueBox>> getBox();
  static QCoro::Task<> innerInsertAdvertisementCache(AdvertisementCache record);
  static std::optional<AdvertisementCache> innerGetAdvertisementCache(const QString& adId, const QString& type);
  // Puts the blank record (no ad id, no position key) under the ad id: lookups find nothing after.
  static QCoro::Task<> innerResetAdvertisementCache(QString adId);
  static QCoro::Task<> innerDeleteAdvertisementCache(QString type);
  // False when the box is not open.
  static bool innerDeleteAdvertisementCacheWithAdId(const QString& adId);
  static QCoro::Task<> close();

  // Any window.
  static void updateAdvertisementCache(const std::optional<AdvertisementCache>& record);
  static void insertAdvertisementCache(const std::optional<AdvertisementCache>& record) {
    updateAdvertisementCache(record);
  }
  static QCoro::Task<std::optional<AdvertisementCache>> getAdvertisementCache(QString adId, QString adType);
  static void resetAdvertisementCache(const QString& adId);
  static QCoro::Task<bool> deleteAdvertisementCacheWithAdId(QString adId);
};

// The main window's answers to the ad store messages (installed on the window-store services).
class AdStoreAnswers final {
 public:
  AdStoreAnswers() = delete;

  // Opens both boxes (app start-up, after the base folder is set).
  static QCoro::Task<> open();
  static void insertCampaignList(const QString& key, const QString& campaignsJson);
  // "" when the box is unavailable.
  static QString getCampaignList(const QString& key);
  // The kept list's campaigns as JSON objects; none when the box is unavailable.
  static std::optional<QJsonArray> campaignArray(const QString& key);
  static void updateAdvertisementCache(const QString& recordJson);
  static QString getAdvertisementCache(const QString& adId, const QString& adType);
  static void resetAdvertisementCache(const QString& adId);
  static void deleteAdvertisementCache(const QString& type);
  static bool deleteAdvertisementCacheWithAdId(const QString& adId);
};

// The counters as the choice and the clicks use them, from any window.
class AdvertisementCacheUtils final {
 public:
  AdvertisementCacheUtils() = delete;

  static QCoro::Task<std::optional<AdvertisementCache>> getAdvertisementCache(QString adId, QString type);
  static void cacheCampaignList(const QString& key, const QList<Campaign>& campaigns) {
    AdvertisementCampaignCache::cacheCampaignList(key, campaigns);
  }
  static QCoro::Task<QList<Campaign>> getCacheCampaignList(QString key);
  static QCoro::Task<bool> deleteAdvertisementRecordWithAdId(QString adId);
  static QCoro::Task<qint64> getAdvertisementShowNum(QString adId, QString type);
  static QCoro::Task<qint64> getAdvertisementClickNum(QString adId, QString type);
  static QCoro::Task<qint64> getAdvertisementLastVisitTime(QString adId, QString type);
  static void resetAdvertisementInfo(const QString& adId);

  // A showing: view + 1 and the last view now; a reset mark wipes the view just counted.
  static QCoro::Task<> addViewNumber(adver::AdvertisementInfo info);
  // A click: click + 1, the last view kept.
  static QCoro::Task<> addClickNumber(adver::AdvertisementInfo info);
};

// The exposure and click events of ads for usage analytics.
class AdverTrackLogUtils final {
 public:
  AdverTrackLogUtils() = delete;

  static void setTrackLog(const QString& positionKey, const QString& adId,
                          const std::optional<QString>& adTrackUrl = std::nullopt, bool isClick = false);
  static QString getAction(const QString& positionKey);
  static QString getClientPage(const QString& positionKey);
};
