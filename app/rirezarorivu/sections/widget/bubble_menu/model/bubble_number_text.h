#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <cmath>

// A real number as the toolbar records print it: shortest round-trip digits, and a whole number
// keeps one decimal ("0.0", "1280.0"), so a stored or logged anchor reads the same everywhere.
inline QString bubbleNumberText(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return QString::number(value, 'f', 1);
  }
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
