#include "test_modules.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <dlfcn.h>

#include "console_print.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

void loadTestModules() {
  const QString listed = qEnvironmentVariable("VN_TEST_MODULES");
  for (const QString& path : listed.split(u':', Qt::SkipEmptyParts)) {
    if (!QDir::isAbsolutePath(path)) {
      vn::c_adapter::consolePrint(u"[test_modules] [loadTestModules] not an absolute path, skipped: "_s + path);
      continue;
    }
    // Kept loaded for the process's life: the parts it attaches are called until the end.
    if (dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL) == nullptr) {
      vn::c_adapter::consolePrint(u"[test_modules] [loadTestModules] "_s + QString::fromLocal8Bit(dlerror()));
      continue;
    }
    vn::c_adapter::consolePrint(u"[test_modules] [loadTestModules] loaded "_s + path);
  }
}

}  // namespace vn::app
