#include "ubw_badge_start_values.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace ubw_start {

namespace {

qint64 truncated(double number) {
  // Out of range (or not a number) reads as 0 rather than as an undefined conversion.
  return std::isfinite(number) && std::fabs(number) < 9e15 ? static_cast<qint64>(std::trunc(number)) : 0;
}

}  // namespace

QString text(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isString() ? value.toString() : QString();
}

qint64 integer(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) return truncated(value.toDouble());
  if (value.isString()) {
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? truncated(number) : 0;
  }
  return 0;
}

bool flag(const QCborValue& value) {
  if (value.isBool()) return value.toBool();
  if (value.isInteger()) return value.toInteger() > 0;
  if (value.isDouble()) return value.toDouble() > 0;
  if (value.isString()) return value.toString() == u"1"_s || value.toString() == u"true"_s;
  return false;
}

}  // namespace ubw_start
