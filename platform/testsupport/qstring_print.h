#pragma once

#include <QtCore/QString>

#include <ostream>

// How GoogleTest prints a QString in a failure. One definition for every fixture header: two
// headers that each define it cannot meet in one test source.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
