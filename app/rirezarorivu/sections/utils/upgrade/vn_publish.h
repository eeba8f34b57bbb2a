#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

// One published version of a package: its number, digest and download address.
struct VNAppVersion {
  QString versionno;
  QString md5;
  QString downloadurl;

  static VNAppVersion fromMap(const QVariantMap& map) {
    return {map.value(QStringLiteral("versionno")).toString(), map.value(QStringLiteral("md5")).toString(),
            map.value(QStringLiteral("downloadurl")).toString()};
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
