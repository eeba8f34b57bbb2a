#include "cloud_disk_paths.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "helper_programs.h"
#include "install_paths.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

namespace {

// An absolute folder from the variable `name`, or `fallback` below the home folder; relative
// values are ignored as the XDG rules ask.
QString userFolder(const char* name, const QString& fallback) {
  const QString value = qEnvironmentVariable(name);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
    return QDir::cleanPath(value);
  }
  const QString home = qEnvironmentVariable("HOME");
  return home.isEmpty() ? QString() : QDir::cleanPath(home + u'/' + fallback);
}

}  // namespace

QString installationParentDir() {
  QDir folder(installationDir());
  folder.cdUp();
  return folder.absolutePath();
}

QString editionProgramPath(const QString& softName) {
  return installationParentDir() + u'/' + programFileName(softName + u".exe"_s);
}

QString cloudDiskDriverFilePath() {
  return installationParentDir() + u"/driver/winfsp/"_s + libraryFileName(u"vn-webdav"_s);
}

QString roamingAppDataDir() {
  const QString appData = qEnvironmentVariable("APPDATA");
  if (!appData.isEmpty()) {
    return QDir::cleanPath(appData);
  }
  return userFolder("XDG_CONFIG_HOME", u".config"_s);
}

QString localAppDataDir() {
  const QString appData = qEnvironmentVariable("APPDATA");
  if (!appData.isEmpty()) {
    // By name, not QDir::cdUp: the folder need not exist yet.
    return QDir::cleanPath(QFileInfo(QDir::cleanPath(appData)).absolutePath() + u"/Local"_s);
  }
  return userFolder("XDG_CACHE_HOME", u".cache"_s);
}

}  // namespace vn::platform
