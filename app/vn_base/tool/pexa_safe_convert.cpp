/*
 * Turns loosely typed values into integers, booleans, doubles, dates and text without failing on a
 * bad one. Each converter first unwraps a CBOR or JSON holder, then tests for none, then takes the
 * native kinds directly, and only at the end falls back to reading the value's text form. The
 * helpers in vn::tool keep no state and also serve the map readers and SafeCast, so a change to
 * textForm or isNumber reaches those as well.
 */
#include "pexa_safe_convert.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonValue>
#include <QtCore/QTimeZone>

#include <cmath>
#include <limits>

#include "ordered_json.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::tool {

QVariant unwrap(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QCborValue>()) {
    const auto cbor = value.value<QCborValue>();
    if (cbor.isNull() || cbor.isUndefined()) {
      return {};
    }
    if (cbor.isMap() || cbor.isArray()) {
      return value;  // kept as it is so that key order survives
    }
    return cbor.toVariant();
  }
  if (value.metaType() == QMetaType::fromType<QJsonValue>()) {
    const auto json = value.value<QJsonValue>();
    if (json.isNull() || json.isUndefined()) {
      return {};
    }
    return json.toVariant();
  }
  return value;
}

bool isNone(const QVariant& value) {
  const QVariant plain = unwrap(value);
  return !plain.isValid() || plain.isNull();
}

bool isInteger(const QVariant& value) {
  // Bool is left out on purpose of the result: a boolean is no number here, and each converter has
  // to treat it in a branch of its own.
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

bool isNumber(const QVariant& value) {
  return isInteger(value) || value.typeId() == QMetaType::Double ||
         value.typeId() == QMetaType::Float;
}

QString textForm(const QVariant& raw) {
  const QVariant value = unwrap(raw);
  if (isNone(value)) {
    return u"null"_s;
  }
  if (value.typeId() == QMetaType::QString) {
    return value.toString();
  }
  if (value.typeId() == QMetaType::Bool) {
    return value.toBool() ? u"true"_s : u"false"_s;
  }
  if (isInteger(value)) {
    return QString::number(value.toLongLong());
  }
  if (isNumber(value)) {
    const double d = value.toDouble();
    // A whole double keeps a decimal mark, so 3.0 becomes "3.0" and stays distinct from the
    // integer text "3". The 1e15 bound also keeps the cast to qint64 in range; anything else is
    // written with up to 17 significant digits, enough to read the same double back.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
      return QString::number(static_cast<qint64>(d)) + u".0"_s;
    }
    return QString::number(d, 'g', 17);
  }
  // Includes the CBOR maps and arrays that unwrap() leaves wrapped; toString() at the end would
  // not give their JSON.
  if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList ||
      value.typeId() == QMetaType::QVariantHash || value.typeId() == QMetaType::QStringList ||
      value.metaType() == QMetaType::fromType<QCborValue>() ||
      value.metaType() == QMetaType::fromType<QCborMap>() ||
      value.metaType() == QMetaType::fromType<QCborArray>()) {
    return QString::fromUtf8(orderedJson(value));
  }
  return value.toString();
}

namespace {

// A text as the number it reads: blanks around it allowed, integer or decimal.
std::optional<double> parseNumberText(const QString& text) {
  bool ok = false;
  const QString trimmed = text.trimmed();
  const double d = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(d)) {
    return std::nullopt;
  }
  return d;
}

qint64 truncateToInt(double d) {
  if (!std::isfinite(d)) {
    return 0;
  }
  // The largest qint64 is not exact as a double and rounds up to 2^63. The comparison must
  // therefore include equality, since casting 2^63 itself would be undefined.
  if (d >= static_cast<double>(std::numeric_limits<qint64>::max())) {
    return std::numeric_limits<qint64>::max();
  }
  if (d <= static_cast<double>(std::numeric_limits<qint64>::min())) {
    return std::numeric_limits<qint64>::min();
  }
  return static_cast<qint64>(std::trunc(d));
}

}  // namespace
}  // namespace vn::tool

qint64 pexaSafeInt(const QVariant& raw) {
  using namespace vn::tool;
  const QVariant value = unwrap(raw);
  if (isNone(value)) {
    return 0;
  }
  if (isInteger(value)) {
    return value.toLongLong();
  }
  if (isNumber(value)) {
    return truncateToInt(value.toDouble());
  }
  if (value.typeId() == QMetaType::Bool) {
    // A boolean's text is "true"/"false", which is not a number.
    return 0;
  }
  const QString text = textForm(value);
  // Whole numbers beyond a double's exact range keep their digits.
  bool ok = false;
  // Tried before the double path: "9007199254740993" read as a double would end in 2. A text like
  // "12.7" fails here and is truncated to 12 below.
  const qint64 exact = text.trimmed().toLongLong(&ok);
  if (ok) {
    return exact;
  }
  const auto parsed = parseNumberText(text);
  return parsed ? truncateToInt(*parsed) : 0;
}

// Wrapping the value lets the QVariant overload do all the work, so both forms give the same
// result.
qint64 pexaSafeInt(const QCborValue& value) { return pexaSafeInt(QVariant::fromValue(value)); }

bool pexaSafeBool(const QVariant& raw) {
  using namespace vn::tool;
  const QVariant value = unwrap(raw);
  if (isNone(value)) {
    return false;
  }
  if (value.typeId() == QMetaType::Bool) {
    return value.toBool();
  }
  if (isNumber(value)) {
    // Only positive numbers count as true: 0.5 gives true, -1 gives false. SafeCast::toBool
    // differs, taking every nonzero number as true.
    return value.toDouble() > 0;
  }
  const QString text = textForm(value);
  // The match is exact, with no trimming or case folding: "True" and " 1" give false, and so does
  // the text "2", although the number 2 gives true.
  return text == u"1"_s || text == u"true"_s;
}

bool pexaSafeBool(const QCborValue& value) { return pexaSafeBool(QVariant::fromValue(value)); }

double pexaSafeDouble(const QVariant& raw) {
  using namespace vn::tool;
  const QVariant value = unwrap(raw);
  if (isNone(value)) {
    return 0.0;
  }
  if (isNumber(value)) {
    // A numeric value passes unchanged, infinity and NaN included; the finite check applies to
    // texts only.
    return value.toDouble();
  }
  if (value.typeId() == QMetaType::Bool) {
    return 0.0;
  }
  return parseNumberText(textForm(value)).value_or(0.0);
}

double pexaSafeDouble(const QCborValue& value) { return pexaSafeDouble(QVariant::fromValue(value)); }

std::optional<QDateTime> pexaSafeDateTimeWithSecond(const QVariant& value) {
  if (vn::tool::isNone(value)) {
    return std::nullopt;
  }
  const qint64 seconds = pexaSafeInt(value);
  // An unreadable text also arrives as 0, so it gives none and not a date in 1970.
  if (seconds == 0) {
    return std::nullopt;
  }
  // QDateTime covers far more than any answer holds; beyond about 292 million years it fails.
  constexpr qint64 kLimit = 8'640'000'000'000LL;  // 100 million days, as the usual date range
  if (seconds > kLimit || seconds < -kLimit) {
    return std::nullopt;
  }
  QDateTime result = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::systemTimeZone());
  if (!result.isValid()) {
    return std::nullopt;
  }
  return result;
}

// Takes the seconds as they are: 0 gives the epoch itself, and neither range nor validity is
// checked as in pexaSafeDateTimeWithSecond.
QDateTime pexaTimeFromInt(qint64 seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::systemTimeZone());
}
