#pragma once

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include "install_settings.h"

// The build's installation settings with some keys of a section given other values, written to
// `path` and named by VN_INSTALL_SETTINGS for this process; false when either file fails.
inline bool writeBridgeSettings(const QString& path, const QList<std::pair<QString, QString>>& values) {
  static QString built;
  if (built.isEmpty()) {
    QFile source(vn::platform::installSettingsPath());
    if (!source.open(QIODevice::ReadOnly)) return false;
    built = QString::fromUtf8(source.readAll());
  }
  QString text = built;
  for (const auto& [sectionKey, value] : values) {
    const QString section = sectionKey.section(u'/', 0, 0);
    const QString key = sectionKey.section(u'/', 1);
    const QRegularExpression line(QStringLiteral("(\\[") + QRegularExpression::escape(section) +
                                  QStringLiteral("\\][^\\[]*?\\n") + QRegularExpression::escape(key) +
                                  QStringLiteral("=)[^\\n]*"));
    if (!line.match(text).hasMatch()) return false;
    text.replace(line, QStringLiteral("\\1") + QString(value).replace(u'\\', QStringLiteral("\\\\")));
  }
  QFile target(path);
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  target.write(text.toUtf8());
  target.close();
  qputenv("VN_INSTALL_SETTINGS", path.toUtf8());
  return true;
}
