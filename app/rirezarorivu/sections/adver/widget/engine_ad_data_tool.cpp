/*
 * Hands out a position's ad, either fetched and filtered or taken through the cache call, and logs
 * an exposure when there is one. It also keeps two records per position in the preferences: a
 * re-show deadline under a key that ends in the user id, and a request counter under a key that
 * ends in the client id. The keys are built again on each call from the window store's answers, so
 * after a change of account another deadline is read. AdScheduleRules does the judging; the code
 * here loads and stores the values and supplies the time.
 */
#include "engine_ad_data_tool.h"

#include <QtCore/QSize>
#include <QtCore/QVariant>

#include "ad_schedule_rules.h"
#include "ad_stores.h"
#include "advertisement_request.h"
#include "safe_shared_preferences_utils.h"
#include "sub_window_store.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The window store's answers; a window that cannot ask reads as signed out, without a client id.
QCoro::Task<QString> userIdNow() {
  try {
    QString userId = co_await SubWindowStore::share().getUserId();
    co_return userId;
  } catch (const std::exception&) {
    // The deadline key then ends in its separator, "<position>_deadLine_", so callers without a
    // user id share one deadline per position.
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

// Both fetch paths end here. Without a chosen ad nothing is logged, so a filter that leaves no ad
// makes no exposure.
void logExposure(const QString& position, const std::optional<AdvertisementInfo>& info) {
  if (!info) return;
  AdverTrackLogUtils::setTrackLog(position, QString::number(info->advertisementId), info->trackUrl);
}

}  // namespace

EngineAdDataTool::EngineAdDataTool() {
  VnLogger::info(u"[ad_data] [factory AdDataTool] ad polling interval configured - advDuration: "_s +
                 QString::number(advDuration()) + u"s"_s);
}

std::shared_ptr<EngineAdDataTool> EngineAdDataTool::share() {
  // Built at the first call, which is when the constructor writes its log line; the language runs
  // this initialisation once even if threads race.
  static const std::shared_ptr<EngineAdDataTool> tool = std::make_shared<EngineAdDataTool>();
  return tool;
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
  // Signed out, the id is empty and the lookup still goes ahead with it.
  const QString userId = co_await userIdNow();
  const QSize slot = AdStyleModel::getSizeByKey(position);
  std::optional<AdvertisementInfo> info = co_await AdvertisementRequest::getCacheAdvertInfo(
      position, userId, slot.width(), slot.height(), fromCache, isTextAd);
  logExposure(position, info);
  co_return info;
}

QCoro::Task<bool> EngineAdDataTool::couldShow(QString position) {
  const QString key = co_await getAdDeadLineKey(position);
  // A key never written gives an invalid QVariant, and the rules decide what that means.
  const QVariant stored = co_await SafeSharedPreferencesUtils::getData(key, QVariant());
  co_return AdScheduleRules::couldShow(stored, vn::toolkit::nowMs());
}

bool EngineAdDataTool::isMiddlePopupPosition(const QString& position) const {
  return position == u"VN_UIKIT_MIDDLE_POP"_s;
}

QCoro::Task<> EngineAdDataTool::setReShowTime(QString position) {
  const QString key = co_await getAdDeadLineKey(position);
  // Milliseconds, the unit couldShow passes for the present time. A later call overwrites the
  // deadline and so moves it on.
  co_await SafeSharedPreferencesUtils::setData(key, vn::toolkit::nowMs() + AdScheduleRules::kReShowMs);
}

QCoro::Task<AdKeyLimit> EngineAdDataTool::getAdScheduleLimit(QString position) {
  const std::optional<AdFrequency> config = co_await getCacheAdverSchedule();
  const QString key = co_await getAdScheduleKey(position);
  const QString counter = (co_await SafeSharedPreferencesUtils::getData(key, QString())).toString();
  // The counter works in whole seconds, unlike the deadline: 1700000000999 ms becomes 1700000000.
  co_return AdScheduleRules::limitOf(config, position, counter, vn::toolkit::nowMs() / 1000);
}

// Stores the count as given and adds nothing, so the caller passes the new total. A missing count
// or time is written as 0; request_limit is not stored, because getAdScheduleLimit works it out
// again.
QCoro::Task<> EngineAdDataTool::setAdScheduleLimit(QString position, AdKeyLimit limit) {
  const QString key = co_await getAdScheduleKey(position);
  co_await SafeSharedPreferencesUtils::setData(
      key, AdScheduleRules::counterText(limit.request_count.value_or(0), limit.last_request_time.value_or(0)));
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
  // Accounts that sign in under the same client id share this counter, while each has its own
  // deadline.
  const QString clientId = co_await clientIdNow();
  co_return position + u"_schedule_"_s + clientId;
}
