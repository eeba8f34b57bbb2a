#include "demo_stack_paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

DemoStackPaths DemoStackPaths::fromEnvironment(const QString& programDir, const QString& seed) {
  DemoStackPaths paths;
  paths.programDir = programDir;
  paths.stateDir = qEnvironmentVariable("VN_DEMO_STACK_DIR");
  if (paths.stateDir.isEmpty()) {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The fallback the run scripts use when the session has no runtime folder.
    if (runtime.isEmpty()) runtime = u"/tmp/runtime-"_s + QString::number(::getuid());
    paths.stateDir = runtime + u"/vornic-demo"_s;
  }
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (data.isEmpty()) data = QDir::homePath() + u"/.local/share"_s;
  paths.dataDir = data + u"/vornic-demo"_s;
  paths.seedPath = seed.isEmpty() ? programDir + u"/seed/demo-seed.json"_s : seed;
  // The stand-ins run in the runtime folder; every path they are handed must hold from there.
  for (QString* path : {&paths.stateDir, &paths.dataDir, &paths.seedPath}) {
    *path = QFileInfo(*path).absoluteFilePath();
  }
  return paths;
}

bool ensurePrivateFolder(const QString& path, QString* error) {
  if (!QDir().mkpath(path)) {
    *error = u"cannot create "_s + path;
    return false;
  }
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != ::getuid()) {
    *error = path + u" is not a folder of this user"_s;
    return false;
  }
  if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
    *error = u"cannot make "_s + path + u" private"_s;
    return false;
  }
  return true;
}

}  // namespace vn::demo_stack
