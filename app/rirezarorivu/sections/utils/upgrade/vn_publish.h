#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <optional>

// One change log of a published version: an HTML fragment whose list items are the notes.
struct AppVersionLog {
  QString logs;

  static AppVersionLog fromMap(const QVariantMap& map) { return {map.value(QStringLiteral("logs")).toString()}; }
};

// One published version of a package: its number, digest, download address and change logs.
struct VNAppVersion {
  QString versionno;
  QString md5;
  QString downloadurl;
  QList<AppVersionLog> logs;

  static VNAppVersion fromMap(const QVariantMap& map) {
    VNAppVersion version{map.value(QStringLiteral("versionno")).toString(), map.value(QStringLiteral("md5")).toString(),
                         map.value(QStringLiteral("downloadurl")).toString(), {}};
    const QVariant logs = map.value(QStringLiteral("logs"));
    if (logs.typeId() == QMetaType::QVariantList) {
      for (const QVariant& entry : logs.toList()) version.logs.append(AppVersionLog::fromMap(entry.toMap()));
    }
    return version;
  }

  // The list items of the first change log, without the version headings (items starting "V").
  QStringList appLogs() const {
    QStringList notes;
    if (logs.isEmpty()) return notes;
    static const QRegularExpression item(QStringLiteral("<li[^>]*>(.*?)</li>"));
    QRegularExpressionMatchIterator it = item.globalMatch(logs.first().logs);
    while (it.hasNext()) {
      const QString note = it.next().captured(1);
      if (!note.startsWith(u'V')) notes.append(note);
    }
    return notes;
  }

  // {"versionno": ..., "appLogs": [...]} as compact JSON, the form the notes are kept in.
  QString upgradeDescriptionInfo() const {
    const QJsonObject object{{QStringLiteral("versionno"), versionno},
                             {QStringLiteral("appLogs"), QJsonArray::fromStringList(appLogs())}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
  }
};

// The update server's publish record of a package; `version` none when the answer has none.
struct VNPublish {
  QString versionno;
  bool isforce = false;
  QString expiredtime;
  std::optional<VNAppVersion> version;

  static VNPublish fromMap(const QVariantMap& map) {
    VNPublish publish;
    publish.versionno = map.value(QStringLiteral("versionno")).toString();
    publish.isforce = map.value(QStringLiteral("isforce")).toBool();
    publish.expiredtime = map.value(QStringLiteral("expiredtime")).toString();
    const QVariant version = map.value(QStringLiteral("version"));
    if (version.typeId() == QMetaType::QVariantMap) publish.version = VNAppVersion::fromMap(version.toMap());
    return publish;
  }
};
