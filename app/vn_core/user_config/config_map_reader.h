#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

#include "desktop_setting_enums.h"

// Tolerant readers of a JSON map: a missing key or a null is absent; other values are converted.
namespace config_map_reader {

// A text as is, another value in its text form.
std::optional<QString> nullableString(const QCborMap& map, const QString& key);
// A bool as is, a number true above 0, a text true for "1" or "true", anything else false.
std::optional<bool> nullableBool(const QCborMap& map, const QString& key);
// An integer as is, a double truncated, a text parsed (0 when it is not a number), else 0.
std::optional<qint64> nullableInt(const QCborMap& map, const QString& key);

// The member named by the text under `key` ignoring case; absent for an unknown name.
template <typename E>
std::optional<E> nullableEnum(const QCborMap& map, const QString& key) {
  return EnumParser::parseOrNull<E>(nullableString(map, key));
}

}  // namespace config_map_reader
