#pragma once

#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "feedback_auth.h"

// The outside helpdesk's token for an account: kept in the app preferences (sealed, under
// "doze_feedback_authorize_" + account name) until it expires, fetched anew otherwise.
class VNDozeMgr final {
 public:
  static VNDozeMgr& share();

  // The token; none when the cache or the store failed. A failed request gives "", which is
  // cached as already expired, so the next call asks again.
  QCoro::Task<std::optional<QString>> getFeedbackAuth(QString accountName);
  // One request; an empty record on any failure.
  QCoro::Task<FeedbackAuth> getFeedbackAuthApi();

  static QString cacheKey(const QString& accountName);

 private:
  VNDozeMgr() = default;
};
