/*
 * Fetches campaigns and the display schedule over HTTP, caches them per user and picks the ad to
 * show. Fetched campaigns are stamped with user and position, then sent to the campaign store;
 * getCacheAdvertInfo later reads them back and passes them to filterAdvertisement. That function
 * gathers the last shown ad, the marketing block and the counters first, runs the synchronous
 * choice, and then writes back what the choice changed. Fetch failures are turned into an empty
 * list or none, so callers see no HTTP errors.
 */
#include "advertisement_request.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QRandomGenerator>

#include "ad_choice.h"
#include "ad_stores.h"
#include "advertisement_parse.h"
#include "ordered_json.h"
#include "p_http_error.h"
#include "p_http_response.h"
#include "safe_shared_preferences_utils.h"
#include "sub_window_store.h"
#include "time_source.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The user id is appended, so each user has a schedule entry of their own.
const QString kScheduleKeyPrefix = u"config_adver_schedule_limit_"_s;

// Names the kind of an answer for the log only. Whatever is not listed, undefined included, is
// reported as null.
QString kindOf(const QCborValue& data) {
  if (data.isMap()) return u"Map"_s;
  if (data.isArray()) return u"List"_s;
  if (data.isString()) return u"String"_s;
  if (data.isInteger()) return u"int"_s;
  if (data.isDouble()) return u"double"_s;
  if (data.isBool()) return u"bool"_s;
  return u"null"_s;
}

QString previewOf(const PHttpResponse& response) {
  if (response.data.isNull() || response.data.isUndefined()) return u"null"_s;
  // Cut to 300 characters so that a large answer does not flood the log.
  return response.toString().left(300);
}

// A failed lookup gives an empty id, so the work goes on as for a user who is not known.
QCoro::Task<QString> userIdNow() {
  try {
    QString userId = co_await SubWindowStore::share().getUserId();
    co_return userId;
  } catch (const std::exception&) {
    co_return QString();
  }
}

// Drops the handle of a QCoro task that is already running; the task still runs to its end. Its
// outcome is lost, so it suits only work nobody waits for.
template <typename Running>
void runDetached(Running running) {
  Q_UNUSED(running);
}

// Holds its own copies of key and text, since the caller may be gone before the write completes.
QCoro::Task<> storeText(QString key, QString text) {
  co_await SafeSharedPreferencesUtils::setData(key, text);
}

}  // namespace

std::optional<QCborMap> AdvertisementRequestCall::getParams() const {
  QCborMap params{{u"displayed"_s, u"1"_s}};
  // Without a user id the parameter is left out altogether, not sent empty.
  if (!_userId.isEmpty()) params.insert(u"userid"_s, _userId);
  return params;
}

QString AdvertisementRequestCall::getPath() const { return u"/materials/"_s + _positionKey; }

QString AdverScheduleRequest::getPath() const { return u"/advertisement/frequency"_s; }

AdvertisementMgr& AdvertisementMgr::share() {
  static AdvertisementMgr manager;
  return manager;
}

QCoro::Task<QList<Campaign>> AdvertisementMgr::getAdvertisementList(QString positionKey, QString userId) {
  auto request = std::make_shared<AdvertisementRequestCall>(positionKey, userId);
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    const std::optional<QCborMap> json = response.jsonData();
    // An answer without a JSON map becomes a null value, which parseCampaigns answers with an
    // empty list. It then ends in the warning below and not in an exception.
    const QJsonValue data = json ? QJsonValue(json->toJsonObject()) : QJsonValue();
    QList<Campaign> campaigns = AdvertisementParse::parseCampaigns(
        data, {.userId = userId, .advertisementKey = positionKey, .isFree = true});
    if (campaigns.isEmpty()) {
      VnLogger::warning(u"[advertisement] getAdvertisementList parsed empty - key: "_s + positionKey +
                        u", dataType: "_s + kindOf(response.data) + u", bodyPreview: "_s + previewOf(response));
    }
    // The type set by the override is the position key, and the counters are later looked up with
    // it, so a counter belongs to an ad at one position.
    co_return campaigns;
  } catch (const AdParseTypeError& error) {
    VnLogger::error(u"[advertisement] getAdvertisementList parse type error - key: "_s + positionKey + u", error: "_s +
                    error.message());
  } catch (const PHttpError& error) {
    const PHttpResponse* response = error.response();
    // A known status code means the server answered, which is logged as a warning. Without one the
    // request itself failed, which is logged as an error.
    if (response && response->statusCode) {
      VnLogger::warning(u"[advertisement] getAdvertisementList unsuccessful - key: "_s + positionKey +
                        u", statusCode: "_s + QString::number(*response->statusCode));
    } else {
      VnLogger::error(u"[advertisement] getAdvertisementList failed - key: "_s + positionKey + u", error: "_s +
                      error.toString());
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[advertisement] getAdvertisementList failed - key: "_s + positionKey + u", error: "_s +
                    QString::fromUtf8(error.what()));
  }
  co_return QList<Campaign>{};
}

QCoro::Task<std::optional<AdFrequency>> AdvertisementMgr::getAdverSchedule() {
  auto request = std::make_shared<AdverScheduleRequest>();
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    const std::optional<QCborMap> json = response.jsonData();
    co_return AdFrequency::updateFromJson(json ? QJsonValue(json->toJsonObject()) : QJsonValue());
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

QCoro::Task<QList<Campaign>> AdvertisementRequest::getAdvertisement(QString positionKey) {
  // Read once and used for both the request and the cache key, so the list is stored under the
  // user it was fetched for, even if the user changes meanwhile.
  const QString userId = co_await userIdNow();
  QList<Campaign> campaigns = co_await AdvertisementMgr::share().getAdvertisementList(positionKey, userId);
  cacheAdvertisement(positionKey, userId, campaigns);
  co_return campaigns;
}

void AdvertisementRequest::cacheAdvertisement(const QString& positionKey, const QString& userId,
                                              const QList<Campaign>& campaigns) {
  const QString key = getCombinationKey(positionKey, userId);
  // An empty answer never replaces the kept list.
  if (!campaigns.isEmpty() && !key.isEmpty()) AdvertisementCacheUtils::cacheCampaignList(key, campaigns);
}

QCoro::Task<std::optional<AdFrequency>> AdvertisementRequest::getAdverSchedule() {
  try {
    std::optional<AdFrequency> frequency = co_await AdvertisementMgr::share().getAdverSchedule();
    co_return frequency;
  } catch (const std::exception& error) {
    VnLogger::error(u"[advertisement_request] [getAdverSchedule] Failed to fetch adver schedule error: "_s +
                    QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

// Answers from the kept schedule while it is valid, and otherwise fetches and keeps a new one.
// When that fetch fails the result is none; an expired schedule is not used as a substitute.
QCoro::Task<std::optional<AdFrequency>> AdvertisementRequest::getCacheAdverSchedule() {
  try {
    const QString key = kScheduleKeyPrefix + co_await userIdNow();
    // Whole seconds, the unit in which expire_time is written and compared below.
    const qint64 now = vn::toolkit::nowMs() / 1000;
    const QString kept = (co_await SafeSharedPreferencesUtils::getData(key, QString())).toString();
    if (!kept.isEmpty()) {
      QJsonParseError error{};
      const QJsonDocument document = QJsonDocument::fromJson(kept.toUtf8(), &error);
      if (error.error != QJsonParseError::NoError) {
        VnLogger::error(u"[ad_data] [getAdverSchedule] Failed to parse cache data error: "_s + error.errorString());
      } else {
        const AdFrequency frequency = AdFrequency::updateFromJson(document.object());
        // An entry without an expiry, or one whose expiry has just been reached, is fetched again;
        // with an expiry of 5000 it is still used at 4999 but not at 5000.
        if (frequency.expire_time && now < *frequency.expire_time) co_return frequency;
      }
    }
    // The lifetime added to a fetched schedule counts from the time read before this request.
    // bounded(7200) gives 0 to 7199, so the entry lasts 3600 to 10799 seconds.
    std::optional<AdFrequency> fetched = co_await getAdverSchedule();
    if (!fetched) co_return std::nullopt;
    // The answer's own ttl does not set the lifetime: one to three hours spread the refetches.
    fetched->expire_time = now + 3600 + QRandomGenerator::global()->bounded(7200);
    // Must follow the setting of the expiry, since the stored text is what the next call checks.
    // The write is not awaited, so the caller gets the schedule without delay.
    runDetached(storeText(key, QString::fromUtf8(vn::tool::orderedJson(QCborValue(fetched->toJson())))));
    co_return fetched;
  } catch (const std::exception& error) {
    VnLogger::error(u"[ad_data] [getAdverSchedule] Failed to fetch adver schedule error: "_s +
                    QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<adver::AdvertisementInfo>> AdvertisementRequest::filterAdvertisement(
    QList<Campaign> campaigns, int width, int height, QString positionKey, bool isTextAd) {
  if (campaigns.isEmpty()) co_return std::nullopt;
  VnLogger::info(u"[ad_data] [filterAdvertisement] campaignList "_s + QString::number(campaigns.size()));
  // The preferences entry under this key holds the last shown ad. The campaign list uses the same
  // kind of key but lives in its box, so the two do not collide.
  const QString key = getCombinationKey(positionKey, co_await userIdNow());

  AdChoiceInput input{.campaigns = campaigns, .width = width, .height = height, .positionKey = positionKey,
                      .isTextAd = isTextAd, .key = key, .lastShown = std::nullopt, .marketingBlocked = false};
  const QString lastText = (co_await SafeSharedPreferencesUtils::getData(key, QString())).toString();
  if (!lastText.isEmpty()) {
    // Text that does not parse gives a document that is not an object, and the choice then runs as
    // if no ad had been shown before.
    const QJsonDocument document = QJsonDocument::fromJson(lastText.toUtf8());
    if (document.isObject()) input.lastShown = AdvertisementCacheData::fromJson(document.object());
  }
  input.marketingBlocked = (co_await isBlockMarkingCampaign()).value_or(false);

  // The walk reads the counters of the list's ads (and of the last shown ad) from this snapshot.
  QHash<QString, AdvertisementCache> records;
  // Ids already asked for, whether or not a record was found. An ad that occurs in two campaigns
  // is looked up once, with the type of the first.
  QStringList adIds;
  for (const Campaign& campaign : campaigns) {
    for (const Advertisement& ad : campaign.advertisements) {
      const QString adId = QString::number(ad.advertisement_id);
      if (adIds.contains(adId)) continue;
      adIds.append(adId);
      if (std::optional<AdvertisementCache> record =
              co_await AdvertisementCacheUtils::getAdvertisementCache(adId, campaign.adver_type))
        records.insert(adId, *record);
    }
  }
  // The last shown ad may have left the list while its campaign is still in it. Its counters are
  // then fetched with that campaign's type; if the campaign is gone too, there is no lookup.
  if (input.lastShown && !adIds.contains(input.lastShown->advertisementId)) {
    for (const Campaign& campaign : campaigns) {
      if (QString::number(campaign.campaign_id) != input.lastShown->camId) continue;
      if (std::optional<AdvertisementCache> record = co_await AdvertisementCacheUtils::getAdvertisementCache(
              input.lastShown->advertisementId, campaign.adver_type))
        records.insert(input.lastShown->advertisementId, *record);
      break;
    }
  }
  // The choice works on this snapshot and does not await, so everything it needs has to be loaded
  // before this point. Its changes are collected in the object and applied afterwards.
  AdChoiceCounters counters(records);
  const std::optional<QList<adver::AdvertisementInfo>> chosen = AdvertisementFilter::getFilterData(input, counters);

  // What the walk changed goes to the box in the order it happened: deletions first (the loop
  // restart), then resets of restarted campaigns.
  for (const QString& adId : counters.removals()) co_await AdvertisementCacheUtils::deleteAdvertisementRecordWithAdId(adId);
  for (const QString& adId : counters.resets()) AdvertisementCacheUtils::resetAdvertisementInfo(adId);

  // Tested only after the removals and resets, because the walk may have changed counters even
  // when it found nothing to show.
  if (!chosen || chosen->isEmpty()) co_return std::nullopt;
  const adver::AdvertisementInfo info = chosen->first();
  // Started after the removals and resets, since it reads the stored record again. An ad whose
  // record was just reset is thus counted from 1 and not from its old number.
  runDetached(AdvertisementCacheUtils::addViewNumber(info));
  // Both ids are kept as decimal text, the form in which the next call compares them. A missing
  // campaign id becomes an empty string, which matches no campaign.
  const AdvertisementCacheData last{.advertisementId = QString::number(info.advertisementId),
                                    .camId = info.camId ? QString::number(*info.camId) : QString()};
  runDetached(storeText(key, QString::fromUtf8(vn::tool::orderedJson(QCborValue(last.toJson())))));
  co_return info;
}

QCoro::Task<std::optional<adver::AdvertisementInfo>> AdvertisementRequest::getCacheAdvertInfo(
    QString positionKey, QString userId, int width, int height, bool unused, bool isTextAd) {
  Q_UNUSED(unused);
  // An unavailable or empty cache gives an empty list, and filterAdvertisement then returns none
  // at once. No fetch is made from here.
  QList<Campaign> campaigns = co_await AdvertisementCacheUtils::getCacheCampaignList(getCombinationKey(positionKey, userId));
  std::optional<adver::AdvertisementInfo> info =
      co_await filterAdvertisement(std::move(campaigns), width, height, positionKey, isTextAd);
  co_return info;
}

QCoro::Task<std::optional<bool>> AdvertisementRequest::isBlockMarkingCampaign() {
  const QString key = getCombinationKey(u"block_marketing"_s, co_await userIdNow());
  VnLogger::info(u"keyInfo "_s + key);
  const QVariant value = co_await SafeSharedPreferencesUtils::getData(key, false);
  // The returned optional always holds a value; a stored value that is not a bool counts as not
  // blocked.
  co_return value.typeId() == QMetaType::Bool ? value.toBool() : false;
}

QCoro::Task<> AdvertisementRequest::blockMarkingCampaign(bool blocked) {
  // The key has to be built as in isBlockMarkingCampaign, otherwise the mark set here would not be
  // found. It contains the user id, so blocking applies to one user.
  const QString key = getCombinationKey(u"block_marketing"_s, co_await userIdNow());
  co_await SafeSharedPreferencesUtils::setData(key, blocked);
}

QCoro::Task<bool> AdvertisementRequest::blockCampaign(Campaign campaign) {
  // Other campaigns are never blocked, and for them the preferences are not read.
  if (!CampaignUtils::isMarkingCampaign(campaign)) co_return false;
  const std::optional<bool> blocked = co_await isBlockMarkingCampaign();
  co_return blocked.value_or(false);
}
