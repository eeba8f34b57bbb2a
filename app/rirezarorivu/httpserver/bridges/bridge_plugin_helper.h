#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "http_result.h"
#include "plugin_type.h"
#include "vn_host.h"

// Opens, closes and checks features for the tool server through the user's own connect and close
// paths; the session window's report reaches the task registry under the task id.
namespace BridgePluginHelper {

// Both wait at most this long for their path to start (open) or finish (close).
inline constexpr qint64 kPathTimeoutMs = 30'000;

// Completes normally always; a failure fails the registry task instead.
QCoro::Task<> openPlugin(std::shared_ptr<VNHost> host, bool isFastCode, PluginType pluginType, QString taskId);
QCoro::Task<> closePlugin(std::shared_ptr<VNHost> host, PluginType pluginType, QString taskId);
QCoro::Task<bool> isPluginActiveByType(QString remoteId, PluginType pluginType, QString taskId, bool isFastCode);
std::optional<HttpResult> validatePlatform(const std::shared_ptr<VNHost>& host, PluginType pluginType,
                                           const QString& taskId, bool isFastCode);
// 0 when the feature may be reached by partner ID, 1 when not.
int isSupportFastcode(PluginType pluginType);

}  // namespace BridgePluginHelper
