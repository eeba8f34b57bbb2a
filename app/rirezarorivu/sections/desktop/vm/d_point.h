#pragma once

#include <QtCore/QString>

// A point of the remote picture in the normalised space of mouse events: 0 at the left or top
// edge, 32767 at the right or bottom edge, whatever the remote resolution.
struct DPoint {
  static constexpr int kMax = 32767;

  int x = 0;
  int y = 0;

  QString toString() const {
    return QStringLiteral("Point(x: %1, y: %2)").arg(x).arg(y);
  }
  friend bool operator==(const DPoint&, const DPoint&) = default;
};
