#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

// Verification attempts left for one partner ID.
struct RetryInfo {
  qint64 remaining = 5;
  // Seconds since the epoch of the last failed attempt; 0 after a reset.
  qint64 lastFailureTime = 0;
};

// The main window's count of verification attempts per partner ID, which the connect screens of all
// session windows share through window messages. Kept in memory only: a restart forgets it. A code
// locked at 0 opens again on the first query more than 1200 s after its last failure.
class FastCodeRetryCount final {
 public:
  FastCodeRetryCount() = delete;

  static constexpr qint64 kMaxAttempts = 5;
  static constexpr qint64 kLockSeconds = 1200;

  static qint64 getRetryCount(const QString& fastCode);
  // Never below 0: windows failing together would otherwise push the count negative, and the
  // release after 1200 s, which waits for exactly 0, would never come.
  static void incrementRetryCount(const QString& fastCode);
  static void resetRetryCount(const QString& fastCode);

  static QHash<QString, RetryInfo>& retryCountMap();
};
