#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

// Lenient conversions of values read from requests and files: none of them fails on bad input.
namespace ModelUtils {

// A bool unchanged; a text is true when it is "true" in any case; a number when it is not 0;
// anything else false.
bool toNonNullBool(const QJsonValue& value);
// An object unchanged; otherwise the value's text decoded as JSON when that gives an object;
// otherwise the value itself.
QJsonValue tryDecode(const QJsonValue& value);

// As toNonNullBool, but none for what is neither a bool, a text nor a number.
std::optional<bool> toBool(const QJsonValue& value);
// An integer unchanged, a real truncated toward zero, a whole decimal text parsed.
std::optional<qint64> toInt(const QJsonValue& value);
qint64 toNonNullInt(const QJsonValue& value, qint64 defaultValue = 0);
std::optional<double> toDouble(const QJsonValue& value);
double toNonNullDouble(const QJsonValue& value);

// The value's printed form: a text unchanged, an integer in decimal, a real with its fraction
// ("5.0"), "true"/"false"; "" for null.
QString textForm(const QJsonValue& value);

// An index into `names` (integers only) or a name compared without case; else the default.
template <typename E>
E parseEnum(const QJsonValue& value, const QList<std::pair<E, QString>>& values, E defaultValue);
int parseEnumIndex(const QJsonValue& value, const QStringList& names, int defaultIndex);

template <typename T>
QList<T> parseList(const QJsonValue& value, const std::function<std::optional<T>(const QJsonValue&)>& converter) {
  QList<T> out;
  if (!value.isArray()) return out;
  const QJsonArray array = value.toArray();
  for (const QJsonValue& element : array) {
    if (std::optional<T> converted = converter(element)) out.append(std::move(*converted));
  }
  return out;
}
QStringList parseStringList(const QJsonValue& value);

// {"x","y"}, [x, y, ...] or "x, y, ..."; none unless both are numbers.
std::optional<QPointF> parseCoordinates(const QJsonValue& value);

struct KeySplit {
  QStringList modifiers;
  QStringList regular;
  QStringList unknown;
};
KeySplit splitKeys(const QStringList& keys);

// A value the window-message channel carries: texts holding a JSON object become that object,
// keys become texts, dates ISO-8601 texts, anything else its text.
QCborValue sanitizeJson(const QCborValue& value);

}  // namespace ModelUtils

template <typename E>
E ModelUtils::parseEnum(const QJsonValue& value, const QList<std::pair<E, QString>>& values, E defaultValue) {
  QStringList names;
  for (const auto& entry : values) names << entry.second;
  const int index = parseEnumIndex(value, names, -1);
  return index < 0 ? defaultValue : values.at(index).first;
}
