#include "pexa_path_define.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "log_mask.h"
#include "pexa_path_define_p.h"
#include "private_file_modes.h"
#include "string_extensions.h"
#include "user_folders.h"
#include "vn_logger.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct SoftData {
  SoftType type = SoftType::personal;
  std::optional<QString> filesDirName;
};

SoftData& softData() {
  static SoftData data;
  return data;
}

// The user application-support folder's path, not created.
QString userAppSupportPath(bool warn) {
  const PathRoots& roots = VnPathProvider::roots();
  if (!roots.appDataRoaming.isEmpty()) {
    return QDir::cleanPath(roots.appDataRoaming + u"/Pexa/"_s + PPathDefine::softName());
  }
  const QString path = QFileInfo(roots.appSupport).absolutePath();
  if (warn) {
    VnLogger::warning(u"[pexa_path_define] [getUserAppSupport] appDataRoaming is null, path: "_s + path);
  }
  return path;
}

}  // namespace

QString PPathDefine::maskedPath(const QString& path) {
  if (!VnPathProvider::isInitialized()) {
    return path;
  }
  const QString accounts = userAppSupportPath(false) + u"/accounts/"_s;
  if (!path.startsWith(accounts)) {
    return path;
  }
  // <account>[/hosts/<host id>[/...]]
  QStringList parts = path.mid(accounts.size()).split(u'/');
  parts[0] = vn::tool::maskAccountName(parts[0]);
  if (parts.size() > 2 && parts[1] == u"hosts"_s) {
    parts[2] = vn::tool::maskRemoteId(parts[2]);
  }
  return accounts + parts.join(u'/');
}

namespace pexa_path_detail {

bool ensureDir(const QString& path) {
  if (QFileInfo(path).isDir()) {
    return true;
  }
  VnLogger::warning(u"[pexa_path_define] [_ensureDirIfExists] dir not exist, path: "_s + PPathDefine::maskedPath(path));
  // The app's own folders hold sign-in data, logs and screenshots: only this user may enter them.
  if (!private_file_modes::makeFolder(path)) {
    VnLogger::warning(u"[pexa_path_define] [_ensureDirIfExists] create failed, path: "_s + PPathDefine::maskedPath(path));
    return false;
  }
  return true;
}

}  // namespace pexa_path_detail

using pexa_path_detail::ensureDir;

void PPathDefine::initSoftData(SoftType type) { softData().type = type; }

QString PPathDefine::softName() {
  return softData().type == SoftType::remote ? u"TarvelRemote"_s : u"Tarvel"_s;
}

QString PPathDefine::vornicFilesDirName() {
  std::optional<QString>& name = softData().filesDirName;
  if (!name) {
    name = softName() + u" Files"_s;
  }
  return *name;
}

void PPathDefine::resetSoftData() { softData() = SoftData{}; }

QString PPathDefine::getUserAppSupport() {
  const QString path = userAppSupportPath(true);
  ensureDir(path);
  return path;
}

QCoro::Task<QString> PPathDefine::getVornicFilesDir() {
  const QString path = QDir(getUserAppSupport()).filePath(vornicFilesDirName());
  ensureDir(path);
  co_return path;
}

QCoro::Task<QString> PPathDefine::getShotScreenPath() { co_return co_await getVornicFilesDir(); }

QString PPathDefine::getNabbitDir() { return QDir(getUserAppSupport()).filePath(u"plugins/Nabbit"_s); }

QString PPathDefine::getDesktopDirectory() {
  QString path = VnPathProvider::roots().desktop;
  if (path.isEmpty()) {
    path = QDir::homePath() + u"/Desktop"_s;
  }
  ensureDir(path);
  return path;
}

QCoro::Task<QString> PPathDefine::getDesktopPath() { co_return getDesktopDirectory(); }

QString PPathDefine::getDownloadDirectory() {
  QString path = VnPathProvider::roots().downloads;
  if (path.isEmpty()) {
    path = QDir::homePath() + u"/Downloads"_s;
  }
  ensureDir(path);
  return path;
}

QString PPathDefine::userConfigDir() {
  const QString installDir = VnPathProvider::roots().installDir;
  // Lexical parent: the installation folder itself need not exist for its sibling to.
  return installDir.isEmpty() ? QString() : QDir::cleanPath(installDir + u"/.."_s);
}

QCoro::Task<QString> PPathDefine::getLogDir() {
  const QString configDir = userConfigDir();
  const QString besideInstallation = configDir + u"/logs"_s;
  if (!configDir.isEmpty() && QFileInfo(besideInstallation).isDir()) {
    co_return besideInstallation;
  }
  const PathRoots& roots = VnPathProvider::roots();
  const QString path = roots.appDataRoaming.isEmpty() ? QFileInfo(roots.appSupport).absolutePath()
                                                      : userAppSupportPath(false) + u"/log"_s;
  ensureDir(path);
  co_return path;
}

QString PPathDefine::windowsProgramDataRoot() { return vn::platform::programDataRoot(); }

QString PPathDefine::windowsProgramDataPath(const QString& product, const QString& subPath) {
  QString path = windowsProgramDataRoot() + u"/Pexa/"_s + product;
  if (!subPath.isEmpty()) {
    path += u'/' + ExtensionFilePathOnString::toPlatformPath(subPath);
  }
  return QDir::cleanPath(path);
}

QString PPathDefine::getScreenQRCodePath() {
  return windowsProgramDataPath(softName(), u"image/ScreenQRCode.bmp"_s);
}
