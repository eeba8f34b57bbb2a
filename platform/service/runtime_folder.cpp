#include "runtime_folder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

QString runtimeFolder() {
  QString path = qEnvironmentVariable("VN_RUNTIME_DIR");
  if (path.isEmpty()) {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    path = xdg.isEmpty() ? QString(QDir::tempPath() + u"/vornic-"_s + QString::number(::getuid()))
                         : QString(xdg + u"/vornic"_s);
  }
  const QByteArray native = QFile::encodeName(path);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
    return {};
  }
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != ::getuid()) {
    return {};
  }
  if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
    return {};
  }
  return path;
}

QString runtimePath(const QString& name) {
  const QString folder = runtimeFolder();
  return folder.isEmpty() ? QString() : folder + u'/' + name;
}

}  // namespace vn::service_standin
