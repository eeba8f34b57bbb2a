#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "ad/ad_engine.h"
#include "ad_records.h"

// The advertising engine's data tool, installed in the main window and in every sub-window
// engine: fetches and chooses a position's ad and logs its exposure, keeps the seven-day re-show
// deadline of the pop-up positions and the per-position request counter that the back end's
// frequency configuration limits.
class EngineAdDataTool final : public AdDataTool {
 public:
  EngineAdDataTool();
  // The engine's one tool (its polling interval is drawn once per run).
  static std::shared_ptr<EngineAdDataTool> share();

  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool isTextAd) override;
  using AdDataTool::getAdInfo;
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString position, bool fromCache,
                                                               bool isTextAd) override;
  // False while the position's re-show deadline lies in the future; an unreadable one counts as
  // none.
  QCoro::Task<bool> couldShow(QString position) override;
  bool isMiddlePopupPosition(const QString& position) const override;

  // The deadline: now + 7 days, in milliseconds.
  static QCoro::Task<> setReShowTime(QString position);
  // Whether the position may load an ad now: `request_limit`, with the day's `request_count`.
  static QCoro::Task<AdKeyLimit> getAdScheduleLimit(QString position);
  static QCoro::Task<> setAdScheduleLimit(QString position, AdKeyLimit limit);
  static QCoro::Task<std::optional<AdFrequency>> getCacheAdverSchedule();

  // "<position>_deadLine_<user id>" and "<position>_schedule_<client id>".
  static QCoro::Task<QString> getAdDeadLineKey(QString position);
  static QCoro::Task<QString> getAdScheduleKey(QString position);
};
