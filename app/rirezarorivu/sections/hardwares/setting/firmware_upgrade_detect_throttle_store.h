#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// When a device's firmware was last checked, in the app preferences under
// "firmware_upgrade_detect_time_" + key (milliseconds since the epoch, from the time seam), so a
// panel that is shown again and again checks at most once an hour.
class FirmwareUpgradeDetectThrottleStore final {
 public:
  FirmwareUpgradeDetectThrottleStore() = delete;

  static constexpr qint64 kThrottleWindowMs = 60LL * 60 * 1000;
  static QString preferenceKey(const QString& key);

  // True when the last check of `key` lies less than an hour back; a time in the future holds
  // until an hour after it. A stored value that is no number counts as no check. A blank key
  // reads and writes nothing.
  static QCoro::Task<bool> isWithinThrottleWindow(QString key);
  static QCoro::Task<void> recordLastDetectionTime(QString key);
};
