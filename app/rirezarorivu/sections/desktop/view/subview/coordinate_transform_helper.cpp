/*
 * Maps points back through a zoom-and-pan transform and scales sizes down for small windows. The
 * size functions share one measure, the window's shorter side, and leave a width unchanged once
 * that side reaches the reference.
 */
#include "coordinate_transform_helper.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

QPointF CoordinateTransformHelper::getOriginalOffset(QPointF offset, const std::optional<QTransform>& matrix) {
  if (!matrix) return offset;
  // The scale of each axis is the length of its basis vector, so a rotation does not shrink it.
  const double scaleX = std::hypot(matrix->m11(), matrix->m12());
  const double scaleY = std::hypot(matrix->m21(), matrix->m22());
  const double s = std::max(scaleX, scaleY);
  // Written as a negation so that a NaN scale also returns the offset instead of dividing by it.
  if (!(s > 0)) return offset;
  // With a scale of 2 and a translation of (10, 20), the offset (30, 60) gives (10, 20).
  return {(offset.x() - matrix->dx()) / s, (offset.y() - matrix->dy()) / s};
}

double ScreenAdaptationHelper::getScreenWidth(const QWidget* context) {
  if (context != nullptr && context->window() != nullptr) return screenWidthOf(QSizeF(context->window()->size()));
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screenWidthOf(QSizeF(screen->size())) : kReferenceWidth;
}

bool ScreenAdaptationHelper::isSmallScreen(const QWidget* context) { return getScreenWidth(context) < kReferenceWidth; }

double ScreenAdaptationHelper::adaptedWidthOf(QSizeF size, double width) {
  const double screen = screenWidthOf(size);
  // A 300 by 600 window turns a width of 16 into 16 * 300 / 375 = 12.8.
  return screen < kReferenceWidth ? width * screen / kReferenceWidth : width;
}

double ScreenAdaptationHelper::getAdaptedWidth(const QWidget* context, double width) {
  const double screen = getScreenWidth(context);
  return screen < kReferenceWidth ? width * screen / kReferenceWidth : width;
}

double ScreenAdaptationHelper::getAdaptedValue(const QWidget* context) { return getAdaptedWidth(context, 16); }

std::optional<double> ScreenAdaptationHelper::getAdaptedFontSize(const QWidget* context) {
  if (isSmallScreen(context)) return 10.0;
  return std::nullopt;
}
