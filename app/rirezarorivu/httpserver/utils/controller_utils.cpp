#include "controller_utils.h"

#include "bridge_session_id.h"
#include "raw_response.h"

using namespace Qt::Literals::StringLiterals;

std::optional<HttpResult> ControllerUtils::checkSession(const QString& sessionId, const QString& taskId) {
  if (BridgeSessionId::isValid(sessionId)) return std::nullopt;
  return RawResponse::fail(taskId, 110, u"Invalid session_id"_s);
}
