#include "user_folders.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QString appDataRoamingDir() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString appSupportDir() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

QString desktopDir() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString downloadDir() { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); }

QString programDataRoot() {
  const QString configured = qEnvironmentVariable("VN_PROGRAMDATA_DIR");
  if (!configured.isEmpty()) {
    return QDir::cleanPath(configured);
  }
  return u"/var/lib/vornic"_s;
}

}  // namespace vn::platform
