#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <optional>

// Static conversions of untyped values with a caller-given fallback. This is the base package's
// form; the core bridge's form (SafeCastCoreLink) differs only where noted.
class SafeCast final {
 public:
  SafeCast() = delete;

  static QString toStringValue(const QVariant& value, const QString& defaultValue = {});
  // Integers as they are, doubles truncated, texts parsed as a decimal integer.
  static qint64 toInt(const QVariant& value, qint64 defaultValue = 0);
  static double toDouble(const QVariant& value, double defaultValue = 0.0);
  // Texts: an integer text is false for 0, true otherwise; else "true"/"yes" in any case.
  static bool toBool(const QVariant& value, bool defaultValue = false);
  // A map with text keys (QVariantMap, QVariantHash, QCborMap, QJsonObject) as a QVariantMap.
  static QVariantMap toMap(const QVariant& value, const QVariantMap& defaultValue = {});
  // The elements of a list that hold a `T`.
  template <typename T>
  static QList<T> toList(const QVariant& value) {
    QList<T> result;
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList) {
      return result;
    }
    const QVariantList list = value.toList();
    for (const QVariant& element : list) {
      if (element.metaType() == QMetaType::fromType<T>()) {
        result.append(element.value<T>());
      }
    }
    return result;
  }
  // Every key and value a text, else empty.
  static QMap<QString, QString> toMapStringString(const QVariant& value);
  // None for none, texts as they are, anything else its text form.
  static std::optional<QString> toJsonSafe(const QVariant& value);
};

// The core bridge's twin of SafeCast: toStringValue without a default, toBool that accepts only
// "true" among texts.
class SafeCastCoreLink final {
 public:
  SafeCastCoreLink() = delete;

  static QString toStringValue(const QVariant& value);
  static qint64 toInt(const QVariant& value, qint64 defaultValue = 0) {
    return SafeCast::toInt(value, defaultValue);
  }
  static double toDouble(const QVariant& value, double defaultValue = 0.0) {
    return SafeCast::toDouble(value, defaultValue);
  }
  static bool toBool(const QVariant& value, bool defaultValue = false);
};
