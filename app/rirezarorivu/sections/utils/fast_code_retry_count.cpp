#include "fast_code_retry_count.h"

#include <algorithm>

#include "time_source.h"

namespace {

qint64 nowSeconds() { return vn::toolkit::nowMs() / 1000; }

}  // namespace

QHash<QString, RetryInfo>& FastCodeRetryCount::retryCountMap() {
  static QHash<QString, RetryInfo> map;
  return map;
}

qint64 FastCodeRetryCount::getRetryCount(const QString& fastCode) {
  const auto found = retryCountMap().constFind(fastCode);
  if (found == retryCountMap().constEnd()) return kMaxAttempts;
  if (found->remaining != 0) return found->remaining;
  if (found->lastFailureTime <= 0) return 0;
  if (nowSeconds() - found->lastFailureTime > kLockSeconds) {
    resetRetryCount(fastCode);
    return kMaxAttempts;
  }
  return 0;
}

void FastCodeRetryCount::incrementRetryCount(const QString& fastCode) {
  auto found = retryCountMap().find(fastCode);
  if (found == retryCountMap().end()) {
    retryCountMap().insert(fastCode, RetryInfo{kMaxAttempts - 1, nowSeconds()});
    return;
  }
  found->remaining = std::max<qint64>(0, found->remaining - 1);
  found->lastFailureTime = nowSeconds();
}

void FastCodeRetryCount::resetRetryCount(const QString& fastCode) {
  auto found = retryCountMap().find(fastCode);
  if (found == retryCountMap().end()) return;
  found->remaining = kMaxAttempts;
  found->lastFailureTime = 0;
}
