#pragma once

#include <QtCore/QString>

// The modules of the server-side user configuration.
enum class ModuleName { common, remoteTemplate, littlez };

// The name used in JSON and in the "modules" request parameter.
QString wireName(ModuleName module);
// The module whose wire name is exactly `text`; throws ArgumentError ("module",
// "Unsupported module name", text) for any other.
ModuleName fromWireName(const QString& text);
// "ModuleName." followed by the member name.
QString toString(ModuleName module);
