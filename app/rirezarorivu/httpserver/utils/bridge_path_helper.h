#pragma once

#include <QtCore/QString>

// Whether a path a local tool names is absolute, by Windows or else by POSIX rules. Only the
// folder part is checked, so the last segment may name a file that does not exist yet.
namespace BridgePathHelper {

bool isAbsolutePathValid(const QString& path);

}  // namespace BridgePathHelper
