#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "http_result.h"
#include "vn_host.h"

// A host, or the answer that says why there is none.
struct HostLookup {
  std::shared_ptr<VNHost> host;
  std::optional<HttpResult> answer;
};

namespace BridgeHostHelper {

// The cached host of `id` with its details refreshed from the back end. A partner ID the cache
// does not know becomes a placeholder host, which skips the online check.
QCoro::Task<HostLookup> getHost(QString id, QString taskId, bool isFastCode, bool checkOffline = false,
                                bool checkOnline = false);
// 109 "can not control myself" for this device.
std::optional<HttpResult> validateHost(const std::shared_ptr<VNHost>& host, const QString& taskId);

}  // namespace BridgeHostHelper
