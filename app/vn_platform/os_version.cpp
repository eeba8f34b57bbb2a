#include "os_version.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QSysInfo>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QString versionNumbersOf(const QString& release) {
  static const QRegularExpression numbers(u"^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"_s);
  const QRegularExpressionMatch match = numbers.match(release.trimmed());
  if (!match.hasMatch()) return {};
  QStringList parts;
  for (int i = 1; i <= 3; ++i) {
    if (!match.captured(i).isEmpty()) parts << match.captured(i);
  }
  return parts.join(u'.');
}

QString windowsVersionText() { return versionNumbersOf(QSysInfo::kernelVersion()); }

}  // namespace vn::platform
