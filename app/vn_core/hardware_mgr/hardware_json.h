#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The tolerant readers the device records share, on top of PexaMap's.
namespace vn::hardware_json {

// The value when it is a map, else an empty map.
QCborMap mapOf(const QCborValue& value);
// The list under `key` when it is one, else none.
std::optional<QCborArray> listAt(const QCborMap& map, const QString& key);
// The maps of the list under `key`, in order; other elements are skipped.
QList<QCborMap> objectsAt(const QCborMap& map, const QString& key);
// A value's text form by PexaMap's rule (the number 5 is "5"); null and missing are empty.
QString textOf(const QCborValue& value);
// A whole number, or a text that parses as one; anything else is none.
std::optional<qint64> strictIntAt(const QCborMap& map, const QString& key);
// Puts `value` under `key` only when it is present.
void insertPresent(QCborMap& map, const QString& key, const std::optional<qint64>& value);
void insertPresent(QCborMap& map, const QString& key, const std::optional<QString>& value);

}  // namespace vn::hardware_json
