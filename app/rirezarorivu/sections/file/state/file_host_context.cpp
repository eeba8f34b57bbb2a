#include "file_host_context.h"

#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

SystemType FileHostContext::localSystemType() {
#if defined(Q_OS_WIN)
  return SystemType::windows;
#elif defined(Q_OS_MACOS)
  return SystemType::macos;
#else
  return SystemType::linux;
#endif
}

bool FileHostContext::parentDirHasPermission(const QString& path, SystemType systemType) {
  if (systemType != SystemType::harmony) return true;
  const QString joined = path.split(u'/', Qt::SkipEmptyParts).join(u'/');
  return joined != u"storage"_s && joined != u"storage/Users"_s;
}
