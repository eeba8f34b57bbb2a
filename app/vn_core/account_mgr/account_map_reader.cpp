#include "account_map_reader.h"

#include "pexa_map.h"
#include "pexa_safe_convert.h"

namespace account_map_reader {

std::optional<QString> scalarText(const std::optional<QCborMap>& map, const QString& key) {
  if (!map) {
    return std::nullopt;
  }
  const QCborValue value = map->value(key);
  if (value.isMap() || value.isArray()) {
    return std::nullopt;
  }
  return PexaMap(*map).nullableStringValue(key);
}

QString text(const std::optional<QCborMap>& map, const QString& key) {
  return scalarText(map, key).value_or(QString());
}

bool flag(const std::optional<QCborMap>& map, const QString& key) {
  if (!map || map->value(key).isMap() || map->value(key).isArray()) {
    return false;
  }
  return PexaMap(*map).safeBoolValue(key);
}

qint64 integer(const std::optional<QCborMap>& map, const QString& key, qint64 fallback) {
  if (!map) {
    return fallback;
  }
  const QCborValue value = map->value(key);
  if (value.isInteger()) {
    return value.toInteger();
  }
  if (value.isString()) {
    // A text that holds no number is a value of another kind.
    bool isNumber = false;
    value.toString().trimmed().toDouble(&isNumber);
    if (!isNumber) {
      return fallback;
    }
  } else if (!value.isDouble()) {
    return fallback;
  }
  return pexaSafeInt(value);
}

std::optional<QCborMap> object(const std::optional<QCborMap>& map, const QString& key) {
  if (!map) {
    return std::nullopt;
  }
  const QCborValue value = map->value(key);
  if (!value.isMap()) {
    return std::nullopt;
  }
  return value.toMap();
}

}  // namespace account_map_reader
