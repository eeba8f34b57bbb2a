#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>

class QPainter;
class QWidget;

// The toolbar's frosted surface: what lies under it in its parent, blurred, then its fill, a white
// glaze and a border, clipped to its shape.
struct BubbleGlassLook {
  QColor fill;
  // White at this opacity; 0 draws no border.
  double borderOpacity = 0.5;
  bool glaze = true;
  // Border widths by side, for a tab that has no border against its edge.
  bool borderLeft = true;
  bool borderTop = true;
  bool borderRight = true;
  bool borderBottom = true;
};

class BubbleGlass final {
 public:
  BubbleGlass() = delete;

  static constexpr double kSigma = 12.0;

  // Whether the toolbar blurs its backdrop (the flat-fill comparison of the benchmark turns it off).
  static bool blurEnabled();
  static void setBlurEnabled(bool enabled);

  // The siblings below `widget` and its parent's own painting, as they show under `widget`.
  static QImage backdrop(const QWidget* widget);
  // `image` blurred with a Gaussian of `sigma` pixels (three box passes on a half-size copy).
  static QImage blurred(const QImage& image, double sigma);
  static void paint(QPainter& painter, const QWidget* widget, const QPainterPath& shape, const BubbleGlassLook& look);
};
