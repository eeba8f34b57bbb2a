#pragma once

#include <QtCore/QString>

// Small value records that core messages are decoded into.

// A console cell position.
struct Coord {
  int x = 0;
  int y = 0;

  QString toString() const {
    return QStringLiteral("Coord(X: %1, Y: %2)").arg(x).arg(y);
  }
  friend bool operator==(const Coord&, const Coord&) = default;
};

// A console window rectangle.
struct SmallRect {
  int l = 0;
  int t = 0;
  int r = 0;
  int b = 0;

  QString toString() const {
    return QStringLiteral("SmallRect(L: %1, T: %2, R: %3, B: %4)").arg(l).arg(t).arg(r).arg(b);
  }
  friend bool operator==(const SmallRect&, const SmallRect&) = default;
};

// A point on the remote screen.
struct Point {
  int x = 0;
  int y = 0;

  QString toString() const { return QStringLiteral("Point(%1, %2)").arg(x).arg(y); }
  friend bool operator==(const Point&, const Point&) = default;
};
