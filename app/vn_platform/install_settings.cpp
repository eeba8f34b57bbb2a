#include "install_settings.h"

#include "install_paths.h"

#include <QtCore/QSettings>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QString installSettingsPath() {
  const QString overridden = qEnvironmentVariable("VN_INSTALL_SETTINGS");
  if (!overridden.isEmpty()) return overridden;
  return installationDir() + u"/install-settings.ini"_s;
}

QString installSetting(const QString& section, const QString& key) {
  // Read on every call: the file is tiny and callers read a value once at start.
  QSettings settings(installSettingsPath(), QSettings::IniFormat);
  return settings.value(section + u'/' + key).toString();
}

}  // namespace vn::platform
