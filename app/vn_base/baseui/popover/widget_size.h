#pragma once

#include <QtCore/QString>

class QWidget;

// A component's rectangle in the coordinates of an ancestor (the window, an overlay's host), in
// logical pixels.
struct WidgetSize {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  double width() const { return right - left; }
  double height() const { return bottom - top; }
  bool contains(double x, double y) const { return left <= x && x <= right && top <= y && y <= bottom; }
  // "{left: 10.0, top: 20.0, right: 50.0, bottom: 44.0}".
  QString toString() const;
  bool operator==(const WidgetSize&) const = default;
};
