/*
 * Finds or makes the folder for window sockets and binds a server inside it. Call ensureRuntimeDir
 * first and give listenPrivately a path in its result, because the socket gets its own mode only
 * after the bind.
 */
#include "runtime_dir.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtNetwork/QLocalServer>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

QString ensureRuntimeDir(QString* error) {
  QString path = qEnvironmentVariable("VN_RUNTIME_DIR");
  if (path.isEmpty()) {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    path = xdg.isEmpty() ? QString(QDir::tempPath() + u"/vornic-"_s + QString::number(getuid()))
                         : QString(xdg + u"/vornic"_s);
  }
  const QByteArray native = QFile::encodeName(path);
  // An existing entry passes here and is judged below. mkdir makes one level only, so a missing
  // parent is an error.
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
    if (error != nullptr) *error = u"cannot create "_s + path;
    return {};
  }
  struct stat info {};
  // lstat does not follow a symbolic link, so a link at this path fails S_ISDIR even when it
  // points to a folder.
  if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != getuid()) {
    if (error != nullptr) *error = u"not a folder of this user: "_s + path;
    return {};
  }
  if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
    if (error != nullptr) *error = u"cannot restrict "_s + path;
    return {};
  }
  return path;
}

bool listenPrivately(QLocalServer& server, const QString& path, QString* error) {
  server.setSocketOptions(QLocalServer::NoOptions);
  if (!server.listen(path)) {
    if (error != nullptr) *error = server.errorString();
    return false;
  }
  // On failure the server is closed, so false never leaves it listening.
  if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    server.close();
    if (error != nullptr) *error = u"cannot make the socket its owner's only: "_s + path;
    return false;
  }
  return true;
}

}  // namespace vn::toolkit
