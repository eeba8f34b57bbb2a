#pragma once

#include <QtCore/QString>

#include <ostream>

// Texts in failure messages as texts (the HTTP test support has the same printer).
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
