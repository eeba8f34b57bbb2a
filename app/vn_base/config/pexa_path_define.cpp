#include "pexa_path_define.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "private_file_modes.h"
#include "vn_logger.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The app's own folders hold sign-in data, logs and screenshots: only this user may enter them.
QString madePath(const QString& path) {
  private_file_modes::makeFolder(path);
  return path;
}

}  // namespace

QString PPathDefine::getUserAppSupport() {
  const PathRoots& roots = VnPathProvider::roots();
  if (!roots.appDataRoaming.isEmpty()) {
    return madePath(QDir(roots.appDataRoaming).filePath(u"Pexa/Tarvel"_s));
  }
  const QString path = QFileInfo(roots.appSupport).absolutePath();
  VnLogger::warning(u"[pexa_path_define] [getUserAppSupport] appDataRoaming is null, path: "_s +
                    path);
  return madePath(path);
}

QCoro::Task<QString> PPathDefine::getLogDir() {
  const PathRoots& roots = VnPathProvider::roots();
  // Lexical parent: the installation folder itself need not exist for its sibling to.
  const QString besideInstallation = QDir::cleanPath(roots.installDir + u"/../logs"_s);
  if (!roots.installDir.isEmpty() && QFileInfo(besideInstallation).isDir()) {
    co_return besideInstallation;
  }
  co_return madePath(QDir(getUserAppSupport()).filePath(u"log"_s));
}

QCoro::Task<QString> PPathDefine::getDesktopPath() { co_return VnPathProvider::roots().desktop; }

QCoro::Task<QString> PPathDefine::getVornicFilesDir() {
  co_return madePath(QDir(getUserAppSupport()).filePath(u"VornicFiles"_s));
}

QCoro::Task<QString> PPathDefine::getShotScreenPath() { co_return co_await getVornicFilesDir(); }
