#pragma once

#include <QtCore/QString>

#include "system_type.h"

// The facts about the two sides of a file session that the browsing rules follow.
class FileHostContext final {
 public:
  // This PC's system: every local rule (hidden entries, separators, shown names, the default
  // folder) follows the system the program was built for.
  static SystemType localSystemType();
  // On HarmonyOS computers "/storage" and "/storage/Users" cannot be listed; elsewhere all can.
  static bool parentDirHasPermission(const QString& path, SystemType systemType);
};
