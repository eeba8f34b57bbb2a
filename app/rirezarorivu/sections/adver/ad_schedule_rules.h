#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

#include "ad_records.h"

// The display decisions of the ad data tool that need no store: the request limit of a position
// under the frequency configuration, and the seven-day re-show deadline.
class AdScheduleRules final {
 public:
  static constexpr qint64 kReShowMs = 604800000;

  AdScheduleRules() = delete;

  // `counterText` is the kept request counter (JSON; anything else counts as none), `nowSec` whole
  // Unix seconds; days are local calendar days. Without a configuration, or an entry for the
  // position, the position is not limited and reports count 0.
  static AdKeyLimit limitOf(const std::optional<AdFrequency>& config, const QString& position,
                            const QString& counterText, qint64 nowSec);
  // The counter as it is kept: its count and time, the other members zeros.
  static QString counterText(qint64 requestCount, qint64 lastRequestSec);
  // True without a deadline, with an unreadable one, or once it has passed.
  static bool couldShow(const QVariant& storedDeadline, qint64 nowMs);
};
