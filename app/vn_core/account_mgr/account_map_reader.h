#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

// Tolerant readers of the maps the back end sent for an account: a missing map, a missing key
// or a value of another kind gives the reader's default. A nested map or list is not a text.
namespace account_map_reader {

std::optional<QString> scalarText(const std::optional<QCborMap>& map, const QString& key);
QString text(const std::optional<QCborMap>& map, const QString& key);
// A flag, a number greater than 0, or the texts "1" and "true".
bool flag(const std::optional<QCborMap>& map, const QString& key);
// An integer, a number truncated or a numeric text; `fallback` otherwise.
qint64 integer(const std::optional<QCborMap>& map, const QString& key, qint64 fallback);
// The value when it is a map.
std::optional<QCborMap> object(const std::optional<QCborMap>& map, const QString& key);

}  // namespace account_map_reader
