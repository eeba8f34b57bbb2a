#include "desktop_shortcuts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "user_folders.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QString desktopShortcutPath(const QString& name) { return desktopDir() + u'/' + name + u".desktop"_s; }

QString shortcutTargetProgram() {
  return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

}  // namespace vn::platform
