#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <memory>

// The install-guide flag in the platform's own preference store, a box of its own apart from
// the app preferences. The install-guide check reads it as a second source.
class SpKeypairImpl final {
 public:
  static SpKeypairImpl& share();

  // The stored flag; false when absent, in which case false is stored first.
  QCoro::Task<bool> getData();
  // Stores a flag, an integer, a real number or a text; any other kind stores nothing and
  // prints "类型不匹配". True once stored.
  QCoro::Task<bool> setData(QVariant value);

  static QString boxName() { return QStringLiteral("platform_preferences"); }
  static QString key() { return QStringLiteral("needInstallGuideBindKey"); }

 private:
  SpKeypairImpl() = default;
};
