#include "product_program.h"

#include <QtCore/QDir>

#include "install_paths.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QString productProgramPath() {
  const QString configured = installSetting(u"platform"_s, u"product_program"_s).trimmed();
  const QDir installation(installationDir());
  if (!configured.isEmpty()) return QDir::cleanPath(installation.absoluteFilePath(configured));
  return QDir::cleanPath(installation.absoluteFilePath(u"../Tarvel"_s));
}

}  // namespace vn::platform
