#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Which addresses the IP filter names: those allowed (white list) or those refused (black list).
enum class ConfigIpLimitType {
  whitelist,  // stored "1"
  blacklist,  // stored "0"
};

// The stored text of `type` (Security / "switch").
QString value(ConfigIpLimitType type);
// The type whose stored text is `text`; none for any other text.
std::optional<ConfigIpLimitType> findTypeByValue(const QString& text);

// The IP filter of the settings model; a new model starts with an empty black list.
struct ConfigIpLimitModel {
  ConfigIpLimitType type = ConfigIpLimitType::blacklist;
  QStringList ipList;
};
