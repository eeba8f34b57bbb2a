#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "ad_records.h"
#include "vn_base_request.h"

// The campaigns of one screen position: GET "/materials/<position>" with displayed=1 and, for a
// signed-in user, userid.
class AdvertisementRequestCall final : public VNBaseRequest {
 public:
  AdvertisementRequestCall(QString positionKey, QString userId)
      : _positionKey(std::move(positionKey)), _userId(std::move(userId)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::clientV2Api; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _positionKey;
  QString _userId;
};

// The signed-in user's frequency configuration.
class AdverScheduleRequest final : public VNBaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::clientV2Api; }
  QString getPath() const override;
};

// Sends the two ad requests; stateless.
class AdvertisementMgr final {
 public:
  static AdvertisementMgr& share();

  // Never fails: every failure logs and gives an empty list.
  QCoro::Task<QList<Campaign>> getAdvertisementList(QString positionKey, QString userId);
  // None on an unsuccessful answer or a caught failure.
  QCoro::Task<std::optional<AdFrequency>> getAdverSchedule();

 private:
  AdvertisementMgr() = default;
};

// The entry points of the ad engine: fetching and keeping a position's campaigns, choosing its ad
// and the marketing block.
class AdvertisementRequest final {
 public:
  AdvertisementRequest() = delete;

  static QString getCombinationKey(const QString& first, const QString& second) { return first + u'_' + second; }

  static QCoro::Task<QList<Campaign>> getAdvertisement(QString positionKey);
  static void cacheAdvertisement(const QString& positionKey, const QString& userId, const QList<Campaign>& campaigns);
  static QCoro::Task<std::optional<AdFrequency>> getAdverSchedule();
  // The preference copy while it is fresh, else a fetch kept for one to three hours; none when
  // neither works.
  static QCoro::Task<std::optional<AdFrequency>> getCacheAdverSchedule();

  // Chooses at most one ad of the list for a slot of that size, counts the showing and remembers
  // it as the position's last shown ad.
  static QCoro::Task<std::optional<adver::AdvertisementInfo>> filterAdvertisement(QList<Campaign> campaigns, int width,
                                                                                  int height, QString positionKey,
                                                                                  bool isTextAd);
  // The same over the position's kept list.
  static QCoro::Task<std::optional<adver::AdvertisementInfo>> getCacheAdvertInfo(QString positionKey, QString userId,
                                                                                 int width, int height, bool unused,
                                                                                 bool isTextAd);

  // The signed-in user's marketing block ("block_marketing_<user id>").
  static QCoro::Task<std::optional<bool>> isBlockMarkingCampaign();
  static QCoro::Task<> blockMarkingCampaign(bool blocked);
  static QCoro::Task<bool> blockCampaign(Campaign campaign);
};
