#include "num_lock_state.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

std::optional<bool> numLockLight(const QString& ledsRoot) {
  const QDir root(ledsRoot);
  const QStringList lights =
      root.entryList({u"*::numlock"_s}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
  std::optional<bool> state;
  for (const QString& light : lights) {
    QFile brightness(root.filePath(light + u"/brightness"_s));
    if (!brightness.open(QIODevice::ReadOnly)) {
      continue;
    }
    bool ok = false;
    const int level = brightness.readAll().trimmed().toInt(&ok);
    if (!ok) {
      continue;
    }
    if (level > 0) {
      return true;
    }
    state = false;
  }
  return state;
}

bool isNumLockOn() { return numLockLight().value_or(true); }

}  // namespace vn::platform
