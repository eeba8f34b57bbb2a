/*
 * Narrows loosely typed CBOR values for the record parsers: a value of the wrong type becomes an
 * empty map, an empty optional or a skipped element. The list readers build on each other, and the
 * text form borrows PexaMap's conversion.
 */
#include "hardware_json.h"

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::hardware_json {

QCborMap mapOf(const QCborValue& value) { return value.isMap() ? value.toMap() : QCborMap(); }

std::optional<QCborArray> listAt(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (!value.isArray()) return std::nullopt;
  return value.toArray();
}

QList<QCborMap> objectsAt(const QCborMap& map, const QString& key) {
  QList<QCborMap> objects;
  // A missing list and an empty one both give no maps here; a caller that must tell them apart
  // asks listAt.
  for (const QCborValue& element : listAt(map, key).value_or(QCborArray())) {
    if (element.isMap()) objects.append(element.toMap());
  }
  return objects;
}

// PexaMap reads by key, so the value is wrapped in a one-entry map first.
QString textOf(const QCborValue& value) { return PexaMap(QCborMap{{u"v"_s, value}}).safeStringValue(u"v"_s); }

std::optional<qint64> strictIntAt(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) {
    const double number = value.toDouble();
    // The round trip drops any fraction: 5.0 gives 5, while 5.5 no longer equals 5 and gives none.
    if (number == static_cast<double>(static_cast<qint64>(number))) return static_cast<qint64>(number);
    return std::nullopt;
  }
  if (value.isString()) {
    bool ok = false;
    // Text " 12 " gives 12; "12.5" and "" do not parse and give none.
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    if (ok) return parsed;
  }
  return std::nullopt;
}

void insertPresent(QCborMap& map, const QString& key, const std::optional<qint64>& value) {
  if (value) map.insert(key, *value);
}

void insertPresent(QCborMap& map, const QString& key, const std::optional<QString>& value) {
  if (value) map.insert(key, *value);
}

}  // namespace vn::hardware_json
