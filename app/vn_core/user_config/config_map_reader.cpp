#include "config_map_reader.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace config_map_reader {

namespace {

bool isAbsent(const QCborValue& value) { return value.isUndefined() || value.isNull(); }

}  // namespace

std::optional<QString> nullableString(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (isAbsent(value)) {
    return std::nullopt;
  }
  if (value.isString()) {
    return value.toString();
  }
  if (value.isBool()) {
    return value.toBool() ? u"true"_s : u"false"_s;
  }
  if (value.isInteger()) {
    return QString::number(value.toInteger());
  }
  if (value.isDouble()) {
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
  }
  if (value.isMap() || value.isArray()) {
    return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
  }
  return QString();
}

std::optional<bool> nullableBool(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (isAbsent(value)) {
    return std::nullopt;
  }
  if (value.isBool()) {
    return value.toBool();
  }
  if (value.isInteger()) {
    return value.toInteger() > 0;
  }
  if (value.isDouble()) {
    return value.toDouble() > 0;
  }
  if (value.isString()) {
    return value.toString() == u"1"_s || value.toString() == u"true"_s;
  }
  return false;
}

std::optional<qint64> nullableInt(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (isAbsent(value)) {
    return std::nullopt;
  }
  if (value.isInteger()) {
    return value.toInteger();
  }
  const auto truncated = [](double number) -> qint64 {
    // Out of range or not a number reads as 0 rather than undefined behaviour.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) {
      return 0;
    }
    return static_cast<qint64>(number);
  };
  if (value.isDouble()) {
    return truncated(value.toDouble());
  }
  if (value.isString()) {
    bool ok = false;
    const QString text = value.toString().trimmed();
    const qint64 whole = text.toLongLong(&ok);
    if (ok) {
      return whole;
    }
    const double number = text.toDouble(&ok);
    return ok ? truncated(number) : 0;
  }
  return 0;
}

}  // namespace config_map_reader
