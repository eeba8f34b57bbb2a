/*
 * Decides from plain values whether a position may request an ad and whether one may show again.
 * The caller passes in the clock and the kept values; counterText writes the text that limitOf
 * later reads back.
 */
#include "ad_schedule_rules.h"

#include <QtCore/QCborValue>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "ordered_json.h"

AdKeyLimit AdScheduleRules::limitOf(const std::optional<AdFrequency>& config, const QString& position,
                                    const QString& counterText, qint64 nowSec) {
  AdKeyLimit result;
  result.request_count = 0;
  result.request_limit = false;
  // Only the count and the limit flag are set in the result; the configured values are not copied.
  if (!config || !config->ad_keys || !config->ad_keys->contains(position)) return result;
  const AdKeyLimit entry = config->ad_keys->value(position);
  const qint64 frequency = entry.frequency.value_or(0);
  const qint64 quantity = entry.quantity.value_or(0);

  qint64 count = 0;
  qint64 lastRequest = 0;
  if (const QJsonDocument document = QJsonDocument::fromJson(counterText.toUtf8()); document.isObject()) {
    const AdKeyLimit stored = AdKeyLimit::updateFromJson(document.object());
    count = stored.request_count.value_or(0);
    lastRequest = stored.last_request_time.value_or(0);
  }
  // A counter from another local day is ignored, so count and limit start afresh at midnight.
  const bool sameDay = lastRequest > 0 && QDateTime::fromSecsSinceEpoch(lastRequest).date() ==
                                              QDateTime::fromSecsSinceEpoch(nowSec).date();
  if (sameDay) {
    result.request_count = count;
    // With quantity 3, frequency 60 and a last request at 1000, count 2 is limited through 1060
    // and free at 1061; count 3 stays limited all day.
    result.request_limit = count >= quantity || nowSec <= lastRequest + frequency;
  }
  return result;
}

QString AdScheduleRules::counterText(qint64 requestCount, qint64 lastRequestSec) {
  AdKeyLimit stored;
  stored.frequency = 0;
  stored.quantity = 0;
  stored.delay = 0;
  stored.third_id = QString();
  stored.request_limit = false;
  stored.request_count = requestCount;
  stored.last_request_time = lastRequestSec;
  return QString::fromUtf8(vn::tool::orderedJson(QCborValue(stored.toJson())));
}

bool AdScheduleRules::couldShow(const QVariant& storedDeadline, qint64 nowMs) {
  if (!storedDeadline.isValid() || storedDeadline.isNull()) return true;
  bool readable = false;
  const qint64 deadline = storedDeadline.toLongLong(&readable);
  // The comparison is strict: a deadline of 5000 still blocks at 5000 and passes at 5001.
  return !readable || deadline < nowMs;
}
