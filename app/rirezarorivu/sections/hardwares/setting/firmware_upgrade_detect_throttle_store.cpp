#include "firmware_upgrade_detect_throttle_store.h"

#include <exception>

#include "shared_preferences_utils.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QString FirmwareUpgradeDetectThrottleStore::preferenceKey(const QString& key) {
  return u"firmware_upgrade_detect_time_"_s + key;
}

QCoro::Task<bool> FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(QString key) {
  // A blank serial number has no entry of its own: it is always checked.
  if (key.trimmed().isEmpty()) co_return false;
  const QString name = preferenceKey(key.trimmed());
  QVariant stored;
  try {
    QCoro::Task<QVariant> reading = SharedPreferencesUtils::getData(name);
    stored = co_await std::move(reading);
  } catch (const std::exception& error) {
    // An unreadable store must not hide an upgrade: the device is checked.
    VnLogger::warning(u"[firmware_upgrade_detect_throttle_store] [isWithinThrottleWindow] "_s
                      u"not read: "_s + QString::fromUtf8(error.what()));
    co_return false;
  }
  bool ok = false;
  const qint64 last = stored.toLongLong(&ok);
  if (!ok || last <= 0) co_return false;
  // A time in the future (a clock set back) holds until an hour after it.
  const qint64 now = vn::toolkit::nowMs();
  co_return now - last < kThrottleWindowMs;
}

QCoro::Task<void> FirmwareUpgradeDetectThrottleStore::recordLastDetectionTime(QString key) {
  if (key.trimmed().isEmpty()) co_return;
  const QString name = preferenceKey(key.trimmed());
  const QVariant now = QVariant::fromValue(vn::toolkit::nowMs());
  try {
    QCoro::Task<bool> writing = SharedPreferencesUtils::setData(name, now);
    co_await std::move(writing);
  } catch (const std::exception& error) {
    // Not recorded means only that the next panel checks again.
    VnLogger::warning(u"[firmware_upgrade_detect_throttle_store] [recordLastDetectionTime] "_s
                      u"not stored: "_s + QString::fromUtf8(error.what()));
  }
}
