#include "engine_ad_data_tool.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSize>
#include <QtCore/QVariant>

#include "ad_stores.h"
#include "advertisement_request.h"
#include "shared_preferences_utils.h"
#include "sub_window_store.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kReShowMs = 604800000;  // seven days

// The window store's answers; a window that cannot ask reads as signed out, without a client id.
QCoro::Task<QString> userIdNow() {
  try {
    QString userId = co_await SubWindowStore::share().getUserId();
    co_return userId;
  } catch (const std::exception&) {
    co_return QString();
  }
}

QCoro::Task<QString> clientIdNow() {
  try {
    QString clientId = co_await SubWindowStore::share().getClientId();
    co_return clientId;
  } catch (const std::exception&) {
    co_return QString();
  }
}

void logExposure(const QString& position, const std::optional<AdvertisementInfo>& info) {
  if (!info) return;
  AdverTrackLogUtils::setTrackLog(position, QString::number(info->advertisementId), info->trackUrl);
}

bool sameLocalDay(qint64 firstSec, qint64 secondSec) {
  return QDateTime::fromSecsSinceEpoch(firstSec).date() == QDateTime::fromSecsSinceEpoch(secondSec).date();
}

}  // namespace

EngineAdDataTool::EngineAdDataTool() {
  VnLogger::info(u"[ad_data] [factory AdDataTool] ad polling interval configured - advDuration: "_s +
                 QString::number(advDuration()) + u"s"_s);
}

QCoro::Task<std::optional<AdvertisementInfo>> EngineAdDataTool::getAdInfo(QString position, bool isTextAd) {
  QList<Campaign> campaigns = co_await AdvertisementRequest::getAdvertisement(position);
  VnLogger::info(u"[ad_data] [getAdInfo] fetched ad data - key: "_s + position + u", adCount: "_s +
                 QString::number(campaigns.size()));
  if (campaigns.isEmpty()) co_return std::nullopt;
  const QSize slot = AdStyleModel::getSizeByKey(position);
  std::optional<AdvertisementInfo> info = co_await AdvertisementRequest::filterAdvertisement(
      std::move(campaigns), slot.width(), slot.height(), position, isTextAd);
  logExposure(position, info);
  co_return info;
}

QCoro::Task<std::optional<AdvertisementInfo>> EngineAdDataTool::getTransAdInfo(QString position, bool fromCache,
                                                                               bool isTextAd) {
  const QString userId = co_await userIdNow();
  const QSize slot = AdStyleModel::getSizeByKey(position);
  std::optional<AdvertisementInfo> info = co_await AdvertisementRequest::getCacheAdvertInfo(
      position, userId, slot.width(), slot.height(), fromCache, isTextAd);
  logExposure(position, info);
  co_return info;
}

QCoro::Task<bool> EngineAdDataTool::couldShow(QString position) {
  const QString key = co_await getAdDeadLineKey(position);
  const QVariant stored = co_await SharedPreferencesUtils::getData(key, QVariant());
  if (!stored.isValid() || stored.isNull()) co_return true;
  bool readable = false;
  const qint64 deadline = stored.toLongLong(&readable);
  if (!readable) co_return true;
  co_return deadline < vn::toolkit::nowMs();
}

bool EngineAdDataTool::isMiddlePopupPosition(const QString& position) const {
  return position == u"VN_UIKIT_MIDDLE_POP"_s;
}

QCoro::Task<> EngineAdDataTool::setReShowTime(QString position) {
  const QString key = co_await getAdDeadLineKey(position);
  co_await SharedPreferencesUtils::setData(key, vn::toolkit::nowMs() + kReShowMs);
}

QCoro::Task<AdKeyLimit> EngineAdDataTool::getAdScheduleLimit(QString position) {
  AdKeyLimit result;
  result.request_count = 0;
  result.request_limit = false;
  const std::optional<AdFrequency> config = co_await getCacheAdverSchedule();
  // Without a configuration, or an entry for the position, nothing limits it.
  if (!config || !config->ad_keys || !config->ad_keys->contains(position)) co_return result;
  const AdKeyLimit entry = config->ad_keys->value(position);
  const qint64 frequency = entry.frequency.value_or(0);
  const qint64 quantity = entry.quantity.value_or(0);

  const QString key = co_await getAdScheduleKey(position);
  const QString text = (co_await SharedPreferencesUtils::getData(key, QString())).toString();
  qint64 count = 0;
  qint64 lastRequest = 0;
  if (const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8()); document.isObject()) {
    const AdKeyLimit stored = AdKeyLimit::updateFromJson(document.object());
    count = stored.request_count.value_or(0);
    lastRequest = stored.last_request_time.value_or(0);
  }
  const qint64 now = vn::toolkit::nowMs() / 1000;
  if (lastRequest > 0 && sameLocalDay(lastRequest, now)) {
    result.request_count = count;
    result.request_limit = count >= quantity || now <= lastRequest + frequency;
  }
  co_return result;
}

QCoro::Task<> EngineAdDataTool::setAdScheduleLimit(QString position, AdKeyLimit limit) {
  // The counter keeps its count and time; the other members are written as zeros.
  AdKeyLimit stored;
  stored.frequency = 0;
  stored.quantity = 0;
  stored.delay = 0;
  stored.third_id = QString();
  stored.request_limit = false;
  stored.request_count = limit.request_count.value_or(0);
  stored.last_request_time = limit.last_request_time.value_or(0);
  const QString key = co_await getAdScheduleKey(position);
  co_await SharedPreferencesUtils::setData(
      key, QString::fromUtf8(QJsonDocument(stored.toJson()).toJson(QJsonDocument::Compact)));
}

QCoro::Task<std::optional<AdFrequency>> EngineAdDataTool::getCacheAdverSchedule() {
  std::optional<AdFrequency> frequency = co_await AdvertisementRequest::getCacheAdverSchedule();
  co_return frequency;
}

QCoro::Task<QString> EngineAdDataTool::getAdDeadLineKey(QString position) {
  const QString userId = co_await userIdNow();
  co_return position + u"_deadLine_"_s + userId;
}

QCoro::Task<QString> EngineAdDataTool::getAdScheduleKey(QString position) {
  const QString clientId = co_await clientIdNow();
  co_return position + u"_schedule_"_s + clientId;
}
