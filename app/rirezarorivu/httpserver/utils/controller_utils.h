#pragma once

#include <QtCore/QString>

#include <optional>

#include "http_result.h"

namespace ControllerUtils {

// None for a session id that parses; else the fail answer 110 "Invalid session_id".
std::optional<HttpResult> checkSession(const QString& sessionId, const QString& taskId);

}  // namespace ControllerUtils
