#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

// What the top of every log file tells about the build and the machine, as ordered key/value
// lists. Only facts for support go here: no key, secret or person's name.
struct LogHeadInfo {
  using Entries = QList<QPair<QString, QString>>;

  // appName, buildNumber, packageName, version, then buildSignature and installerStore when set.
  Entries packageInfo;
  // In the order the platform gives them.
  Entries deviceInfo;

  // The head block: the package and device sections between their rulers, each line ended by a
  // line feed (the caller adds the empty line after it).
  QString headBlock() const;
};
