#pragma once

#include <QtCore/QString>

// Whose configuration a module is: the user's own, or one kept for remote use.
enum class ConfigModuleType { user, remote };

// The member name, as written in JSON and in the "type" request parameter.
QString name(ConfigModuleType type);
// The member whose name equals `text` ignoring case; user for anything else.
ConfigModuleType configModuleTypeFromName(const QString& text);
// "ConfigModuleType." followed by the member name.
QString toString(ConfigModuleType type);
