/*
 * Looks a key up in whichever of three map kinds the object was built with and hands the entry on
 * as a plain QVariant. The typed readers go through value() and leave the conversion to the
 * pexaSafe functions or textForm. The safe readers turn a missing key into a fixed fallback, while
 * the nullable ones keep it apart as none.
 */
#include "pexa_map.h"

#include "pexa_safe_convert.h"

std::optional<QVariant> PexaMap::value(const QString& key) const {
  QVariant found;
  if (const auto* map = std::get_if<QVariantMap>(&_map)) {
    const auto it = map->constFind(key);
    if (it == map->constEnd()) {
      return std::nullopt;
    }
    found = it.value();
  } else if (const auto* cbor = std::get_if<QCborMap>(&_map)) {
    const QCborValue entry = cbor->value(key);
    if (entry.isUndefined() || entry.isNull()) {
      return std::nullopt;
    }
    found = entry.toVariant();
  } else {
    const auto& json = std::get<QJsonObject>(_map);
    const QJsonValue entry = json.value(key);
    if (entry.isUndefined() || entry.isNull()) {
      return std::nullopt;
    }
    found = entry.toVariant();
  }
  // An entry of a QVariantMap may itself be a wrapped QCborValue or QJsonValue, so a null inside
  // the wrapper is caught here and not by the branches above.
  found = vn::tool::unwrap(found);
  if (vn::tool::isNone(found)) {
    return std::nullopt;
  }
  return found;
}

QString PexaMap::safeStringValue(const QString& key) const {
  const auto found = value(key);
  // Without this test a missing key would come out as the text "null", which textForm gives for
  // none.
  return found ? vn::tool::textForm(*found) : QString();
}

qint64 PexaMap::safeIntValue(const QString& key) const {
  return pexaSafeInt(value(key).value_or(QVariant()));
}

bool PexaMap::safeBoolValue(const QString& key) const {
  return pexaSafeBool(value(key).value_or(QVariant()));
}

double PexaMap::safeDoubleValue(const QString& key) const {
  return pexaSafeDouble(value(key).value_or(QVariant()));
}

std::optional<QString> PexaMap::nullableStringValue(const QString& key) const {
  const auto found = value(key);
  if (!found) {
    return std::nullopt;
  }
  return vn::tool::textForm(*found);
}

std::optional<qint64> PexaMap::nullableIntValue(const QString& key) const {
  const auto found = value(key);
  if (!found) {
    return std::nullopt;
  }
  // None stands for a missing or null entry alone: a present text "abc" gives 0 here.
  return pexaSafeInt(*found);
}

std::optional<bool> PexaMap::nullableBoolValue(const QString& key) const {
  const auto found = value(key);
  if (!found) {
    return std::nullopt;
  }
  return pexaSafeBool(*found);
}

std::optional<double> PexaMap::nullableDoubleValue(const QString& key) const {
  const auto found = value(key);
  if (!found) {
    return std::nullopt;
  }
  return pexaSafeDouble(*found);
}

std::optional<QDateTime> PexaMap::nullableDateTimeValue(const QString& key) const {
  // Needs no early return, as the converter maps none to none. It does the same for a stored 0, so
  // a present key can also give none.
  return pexaSafeDateTimeWithSecond(value(key).value_or(QVariant()));
}
