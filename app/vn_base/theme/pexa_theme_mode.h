#pragma once

#include <QtCore/QString>

#include <optional>

// How a window picks its colour scheme. The index is what the main window stores; the name is what
// crosses windows (start data, window messages) and what web pages receive.
enum class PexaThemeMode { light = 0, dark = 1, system = 2 };

namespace PexaThemeModes {

// "light", "dark", "system".
QString modeName(PexaThemeMode mode);
// The member whose name is `text`, exactly; light for anything else ("", "null", "Dark").
PexaThemeMode fromString(const QString& text);
// The member stored under `index`; none outside 0 to 2.
std::optional<PexaThemeMode> fromIndex(qint64 index);
int index(PexaThemeMode mode);
// "PexaThemeMode.dark": the form log lines show.
QString toString(PexaThemeMode mode);

}  // namespace PexaThemeModes
