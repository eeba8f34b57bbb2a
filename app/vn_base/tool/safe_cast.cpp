/*
 * Converts untyped values with a fallback chosen by the caller, using the unwrapping and kind
 * tests of vn::tool. It is stricter than the pexaSafe converters: a kind that a method does not
 * name gives the default instead of being read through its text form. SafeCastCoreLink shares the
 * number conversions and has its own rule for boolean texts.
 */
#include "safe_cast.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <cmath>
#include <exception>

#include "pexa_safe_convert.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<qint64> decimalInteger(const QString& text) {
  bool ok = false;
  // Blanks around the digits are allowed, but the whole rest must be a base-10 integer in qint64
  // range: "0x10" and "1.5" give none.
  const qint64 value = text.trimmed().toLongLong(&ok, 10);
  if (!ok) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

QString SafeCast::toStringValue(const QVariant& value, const QString& defaultValue) {
  // Tested first because textForm would turn none into the text "null" and the default would never
  // apply.
  if (vn::tool::isNone(value)) {
    return defaultValue;
  }
  return vn::tool::textForm(value);
}

qint64 SafeCast::toInt(const QVariant& raw, qint64 defaultValue) {
  const QVariant value = vn::tool::unwrap(raw);
  if (vn::tool::isInteger(value)) {
    return value.toLongLong();
  }
  if (vn::tool::isNumber(value)) {
    const double d = value.toDouble();
    // Infinity and NaN have no integer value and give the default; 2.9 gives 2 and -2.9 gives -2.
    return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : defaultValue;
  }
  if (value.typeId() == QMetaType::QString) {
    // A decimal text such as "12.7" gives the default here, whereas pexaSafeInt reads it as 12.
    // Booleans match no branch and give the default too.
    return decimalInteger(value.toString()).value_or(defaultValue);
  }
  return defaultValue;
}

double SafeCast::toDouble(const QVariant& raw, double defaultValue) {
  const QVariant value = vn::tool::unwrap(raw);
  if (vn::tool::isNumber(value)) {
    return value.toDouble();
  }
  if (value.typeId() == QMetaType::QString) {
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    // "inf" and "nan" count as parsed, so a text can yield a non-finite result.
    return ok ? d : defaultValue;
  }
  return defaultValue;
}

bool SafeCast::toBool(const QVariant& raw, bool defaultValue) {
  const QVariant value = vn::tool::unwrap(raw);
  if (value.typeId() == QMetaType::Bool) {
    return value.toBool();
  }
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString();
    // The integer reading comes first, so "2" and " 1 " are true and "0" is false.
    if (const auto integer = decimalInteger(text)) {
      return *integer != 0;
    }
    const QString lower = text.toLower();
    // The default is never used for a text: "", "on" and "1.5" all give false. The words are not
    // trimmed either, so " true" is false.
    return lower == u"true"_s || lower == u"yes"_s;
  }
  if (vn::tool::isNumber(value)) {
    return value.toDouble() != 0;
  }
  return defaultValue;
}

QVariantMap SafeCast::toMap(const QVariant& raw, const QVariantMap& defaultValue) {
  const QVariant value = vn::tool::unwrap(raw);
  if (value.typeId() == QMetaType::QVariantMap) {
    return value.toMap();
  }
  if (value.typeId() == QMetaType::QVariantHash) {
    // Copying into a QVariantMap also sorts the entries by key, as the hash has no fixed order.
    QVariantMap map;
    const QVariantHash hash = value.toHash();
    for (auto it = hash.begin(); it != hash.end(); ++it) {
      map.insert(it.key(), it.value());
    }
    return map;
  }
  // unwrap() keeps a CBOR map in its QCborValue, so that form has to be handled apart from a bare
  // QCborMap.
  if (value.metaType() == QMetaType::fromType<QCborValue>() &&
      value.value<QCborValue>().isMap()) {
    return value.value<QCborValue>().toMap().toVariantMap();
  }
  if (value.metaType() == QMetaType::fromType<QCborMap>()) {
    return value.value<QCborMap>().toVariantMap();
  }
  if (value.metaType() == QMetaType::fromType<QJsonObject>()) {
    return value.value<QJsonObject>().toVariantMap();
  }
  return defaultValue;
}

QMap<QString, QString> SafeCast::toMapStringString(const QVariant& raw) {
  QMap<QString, QString> result;
  const QVariant value = vn::tool::unwrap(raw);
  const bool isMap = value.typeId() == QMetaType::QVariantMap ||
                     value.typeId() == QMetaType::QVariantHash ||
                     value.metaType() == QMetaType::fromType<QCborValue>() ||
                     value.metaType() == QMetaType::fromType<QCborMap>() ||
                     value.metaType() == QMetaType::fromType<QJsonObject>();
  if (!isMap) {
    return result;
  }
  // CBOR maps are read directly and not through toMap(), because toVariantMap() turns keys of
  // other kinds into text and would hide that they were not text.
  if (value.metaType() == QMetaType::fromType<QCborValue>() ||
      value.metaType() == QMetaType::fromType<QCborMap>()) {
    const QCborMap map = value.metaType() == QMetaType::fromType<QCborMap>()
                             ? value.value<QCborMap>()
                             : value.value<QCborValue>().toMap();
    // A CBOR array also stays wrapped after unwrap() and passes the isMap test above; it ends here
    // with an empty result.
    if (value.metaType() == QMetaType::fromType<QCborValue>() &&
        !value.value<QCborValue>().isMap()) {
      return result;
    }
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (!it.key().isString() || !it.value().isString()) {
        // One wrong entry discards the whole map: {"a": "x", "b": 1} gives an empty result, not
        // the "a" entry alone.
        return {};
      }
      result.insert(it.key().toString(), it.value().toString());
    }
    return result;
  }
  // Brings the remaining kinds, QVariantMap, QVariantHash and QJsonObject, to one form so that a
  // single loop can check them.
  const QVariantMap map = toMap(value);
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (it.value().typeId() != QMetaType::QString) {
      return {};
    }
    result.insert(it.key(), it.value().toString());
  }
  return result;
}

std::optional<QString> SafeCast::toJsonSafe(const QVariant& value) {
  if (vn::tool::isNone(value)) {
    return std::nullopt;
  }
  // Tests the value without unwrapping it; a text held in a QCborValue or QJsonValue goes through
  // textForm below and comes out the same.
  if (value.typeId() == QMetaType::QString) {
    return value.toString();
  }
  try {
    return vn::tool::textForm(value);
  } catch (const std::exception& failure) {
    // A standard exception is reported inside the returned text, so a caller sees a value and not
    // none.
    return u"[ConversionError:"_s + QString::fromUtf8(failure.what()) + u"]"_s;
  }
}

QString SafeCastCoreLink::toStringValue(const QVariant& value) {
  return SafeCast::toStringValue(value, QString());
}

bool SafeCastCoreLink::toBool(const QVariant& raw, bool defaultValue) {
  const QVariant value = vn::tool::unwrap(raw);
  if (value.typeId() == QMetaType::Bool) {
    return value.toBool();
  }
  if (value.typeId() == QMetaType::QString) {
    // Integer texts and "yes" get no special reading: "1" is false here but true in
    // SafeCast::toBool, while "TRUE" is true in both.
    return value.toString().toLower() == u"true"_s;
  }
  if (vn::tool::isNumber(value)) {
    return value.toDouble() != 0;
  }
  return defaultValue;
}
