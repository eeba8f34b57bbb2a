#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtGui/QTransform>

#include <algorithm>
#include <optional>

class QWidget;

// Takes a position back through a zoom-and-pan transform (the virtual mouse's).
class CoordinateTransformHelper {
 public:
  // ((dx - tx) / s, (dy - ty) / s) with the translation (tx, ty) and the largest scale s on any
  // axis; the offset itself without a transform or with a scale of 0.
  static QPointF getOriginalOffset(QPointF offset, const std::optional<QTransform>& matrix);
};

// Sizes for small screens, against a reference width of 375 logical pixels.
class ScreenAdaptationHelper {
 public:
  static constexpr double kReferenceWidth = 375.0;

  // The shorter side of the window that shows `context` (of the primary screen without one).
  static double getScreenWidth(const QWidget* context);
  static bool isSmallScreen(const QWidget* context);
  static double getAdaptedWidth(const QWidget* context, double width);
  static double getAdaptedValue(const QWidget* context);
  static std::optional<double> getAdaptedFontSize(const QWidget* context);

  // The same for a known window size.
  static double screenWidthOf(QSizeF size) { return std::min(size.width(), size.height()); }
  static double adaptedWidthOf(QSizeF size, double width);
};
