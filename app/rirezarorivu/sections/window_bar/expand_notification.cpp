/*
 * Writes one debug line and finishes without suspending, so the returned task is already complete.
 */
#include "expand_notification.h"

#include "vn_logger.h"

using namespace Qt::StringLiterals;

QCoro::Task<> ExpandNotification::handleWindowSize() {
  VnLogger::debug(u"[expand_notification] [handleWindowSize] the window size stays as it is"_s);
  co_return;
}
