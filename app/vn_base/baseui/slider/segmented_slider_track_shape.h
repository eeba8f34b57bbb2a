#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>

#include "slider/slider_theme_data.h"

class QPainter;

// A track with a dot at each inner segment boundary (the toolbar's segmented sliders).
class SegmentedSliderTrackShape final {
 public:
  int segments = 10;
  double dotRadius = 1;
  QColor dotColor;
  double horizontalInset = 10;

  // The track inside the slider's box: inset left and right, the theme's height, centred.
  QRectF getPreferredRect(const QRectF& parentBox, const SliderThemeData& theme, QPointF offset = {}) const;
  // The rounded track, active up to the thumb's centre, and segments - 1 dots (none at the ends).
  void paint(QPainter& painter, const QRectF& parentBox, const SliderThemeData& theme, QPointF thumbCenter,
             QPointF offset = {}) const;
  // The centres of the dots.
  QList<QPointF> dotCentres(const QRectF& track) const;
};

