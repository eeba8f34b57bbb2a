#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>
#include <variant>

// Tolerant readers on a map of an answer, a window message or a preference: a missing key or a
// value of the wrong kind gives the reader's fallback, never an exception.
class PexaMap final {
 public:
  explicit PexaMap(QVariantMap map) : _map(std::move(map)) {}
  explicit PexaMap(QCborMap map) : _map(std::move(map)) {}
  explicit PexaMap(QJsonObject map) : _map(std::move(map)) {}

  QString safeStringValue(const QString& key) const;
  qint64 safeIntValue(const QString& key) const;
  bool safeBoolValue(const QString& key) const;
  double safeDoubleValue(const QString& key) const;

  std::optional<QString> nullableStringValue(const QString& key) const;
  std::optional<qint64> nullableIntValue(const QString& key) const;
  std::optional<bool> nullableBoolValue(const QString& key) const;
  std::optional<double> nullableDoubleValue(const QString& key) const;
  std::optional<QDateTime> nullableDateTimeValue(const QString& key) const;

  // The value when it holds a T; otherwise `convert(value)` when given, else none.
  template <typename T>
  std::optional<T> nullableValue(const QString& key,
                                 const std::function<T(const QVariant&)>& convert = {}) const {
    const std::optional<QVariant> found = value(key);
    if (!found) {
      return std::nullopt;
    }
    if (found->metaType() == QMetaType::fromType<T>()) {
      return found->value<T>();
    }
    if (convert) {
      return convert(*found);
    }
    return std::nullopt;
  }

  // The value under `key`, plain (not wrapped in a QCborValue); none when missing or none.
  std::optional<QVariant> value(const QString& key) const;

 private:
  std::variant<QVariantMap, QCborMap, QJsonObject> _map;
};
