#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

#include "app_localizations_delegate.h"
#include "qstring_print.h"

// The eight tables in the catalogue's order: en id ja ko th vi zh zh_TW.
inline QList<const AppLocalizations*> allTables() {
  namespace tables = app_localizations_tables;
  return {&tables::en(), &tables::id(), &tables::ja(), &tables::ko(),
          &tables::th(), &tables::vi(), &tables::zh(), &tables::zhTw()};
}

// A text as the catalogue renders it beside the text the screens rely on.
struct Rendering {
  QString actual;
  QString expected;
};

inline void expectRenderings(std::initializer_list<Rendering> cases) {
  for (const Rendering& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// Installation settings of a distributor's build while the object lives: texts that name a
// setting read these values instead of the build's own.
class ScopedInstallSettings final {
 public:
  explicit ScopedInstallSettings(const QByteArray& ini) {
    QFile file(_dir.filePath(QStringLiteral("install-settings.ini")));
    if (file.open(QIODevice::WriteOnly)) file.write(ini);
    qputenv("VN_INSTALL_SETTINGS", file.fileName().toUtf8());
  }
  ~ScopedInstallSettings() { qunsetenv("VN_INSTALL_SETTINGS"); }

 private:
  QTemporaryDir _dir;

  Q_DISABLE_COPY_MOVE(ScopedInstallSettings)
};
