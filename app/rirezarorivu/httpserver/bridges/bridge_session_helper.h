#pragma once

#include <QtCore/QString>

#include <optional>

#include "bridge_session_id.h"
#include "http_result.h"

// A parsed session id, or the answer that refuses it.
struct SessionLookup {
  std::optional<BridgeSessionId> session;
  std::optional<HttpResult> answer;
};

namespace BridgeSessionHelper {

// 110 "sessionId invalid" for a text that does not parse, 112 "plugin not found" for the unknown
// feature; a bad percent sequence is passed on.
SessionLookup getPluginInfoFromSession(const QString& sessionId, const QString& taskId);

}  // namespace BridgeSessionHelper
