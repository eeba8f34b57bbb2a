/*
 * Polls the connectivity kind afresh on each call, without suspending.
 */
#include "network_utils.h"

#include "connectivity_info.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<bool> NetworkUtils::isNetworkAvailable() {
  co_return vn::toolkit::ConnectivityInfo::pollKind() != u"none"_s;
}
