#include "bridge_session_helper.h"

#include "http_errors.h"
#include "raw_response.h"

using namespace Qt::Literals::StringLiterals;

SessionLookup BridgeSessionHelper::getPluginInfoFromSession(const QString& sessionId, const QString& taskId) {
  BridgeSessionId session;
  try {
    session = BridgeSessionId::parse(sessionId);
  } catch (const vn::httpserver::FormatError&) {
    return SessionLookup{std::nullopt, RawResponse::fail(taskId, 110, u"sessionId invalid"_s)};
  }
  if (session.pluginType == PluginType::unknown) {
    return SessionLookup{std::nullopt, RawResponse::fail(taskId, 112, u"plugin not found"_s)};
  }
  return SessionLookup{session, std::nullopt};
}
