/*
 * Paints a translucent surface over a blurred picture of what lies beneath a widget. Painting
 * first renders the parent and the lower siblings into an image, blurs it at half size, and draws
 * it under the fill, the sheen and the border. The blur switch is one process-wide flag read at
 * each paint, so changing it shows only once a surface repaints.
 */
#include "bubble_glass_p.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool& bubbleGlassBlurFlag() {
  static bool enabled = true;
  return enabled;
}

// One box pass of radius `r` along rows (horizontal) or columns, edges clamped.
void bubbleGlassBoxPass(QImage& image, int r, bool horizontal) {
  // Each output pixel is the mean of 2r+1 inputs, kept as running sums, so the cost per pixel
  // doesn't grow with the radius. The pixels must be 32-bit and premultiplied: averaging then
  // keeps each colour at or below its alpha, and transparent pixels don't bleed colour into the
  // edges.
  const int w = image.width();
  const int h = image.height();
  const int lines = horizontal ? h : w;
  const int length = horizontal ? w : h;
  if (r <= 0 || length == 0) return;
  // Holds the untouched source of the current line, since results are written in place while later
  // windows still read the earlier pixels.
  std::vector<QRgb> line(static_cast<size_t>(length), 0u);
  const int window = 2 * r + 1;
  for (int l = 0; l < lines; ++l) {
    auto pixel = [&](int i) -> QRgb& {
      return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l))[i] : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
    };
    for (int i = 0; i < length; ++i) line[size_t(i)] = pixel(i);
    auto at = [&](int i) { return line[size_t(std::clamp(i, 0, length - 1))]; };
    int sa = 0, sr = 0, sg = 0, sb = 0;
    // Fills the window for pixel 0. With r = 2 the indices are -2 to 2, and clamping reads pixel 0
    // three times, then pixels 1 and 2.
    for (int i = -r; i <= r; ++i) {
      const QRgb p = at(i);
      sa += qAlpha(p), sr += qRed(p), sg += qGreen(p), sb += qBlue(p);
    }
    for (int i = 0; i < length; ++i) {
      pixel(i) = qRgba(sr / window, sg / window, sb / window, sa / window);
      // Slides the window by one: going from pixel 3 to 4 with r = 2 drops index 1 and adds index
      // 6.
      const QRgb out = at(i - r);
      const QRgb in = at(i + r + 1);
      sa += qAlpha(in) - qAlpha(out), sr += qRed(in) - qRed(out);
      sg += qGreen(in) - qGreen(out), sb += qBlue(in) - qBlue(out);
    }
  }
}

}  // namespace

bool BubbleGlass::blurEnabled() { return bubbleGlassBlurFlag(); }

void BubbleGlass::setBlurEnabled(bool enabled) { bubbleGlassBlurFlag() = enabled; }

QImage BubbleGlass::backdrop(const QWidget* widget) {
  QWidget* parent = widget->parentWidget();
  if (parent == nullptr || widget->width() <= 0 || widget->height() <= 0) return {};
  QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // The parent is rendered without its children. Otherwise the widget being painted would be
  // rendered again from inside its own paint.
  const QRect area = widget->geometry();
  // The parent's own painting, then every visible sibling below the widget, bottom first.
  parent->render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
  // Children are listed in stacking order, so stopping at the widget leaves out what lies above
  // it.
  for (QObject* child : parent->children()) {
    if (child == widget) break;
    auto* sibling = qobject_cast<QWidget*>(child);
    if (sibling == nullptr || !sibling->isVisible() || sibling->isWindow()) continue;
    const QRect overlap = sibling->geometry().intersected(area);
    if (overlap.isEmpty()) continue;
    // The target is relative to the widget, the source region to the sibling. With the widget at
    // (100, 20) and a sibling at (120, 0), an overlap starting at (120, 20) is read from (0, 20)
    // and drawn at (20, 0).
    sibling->render(&image, overlap.topLeft() - area.topLeft(), QRegion(overlap.translated(-sibling->pos())));
  }
  return image;
}

QImage BubbleGlass::blurred(const QImage& image, double sigma) {
  if (image.isNull()) return image;
  // At half size the same blur takes a quarter of the work and looks the same.
  QImage small = image.scaled(std::max(1, image.width() / 2), std::max(1, image.height() / 2), Qt::IgnoreAspectRatio,
                              Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Sigma is halved along with the image. For sigma 12, s is 6, the formula gives about 5.52, and
  // r rounds to 6, a window of 13 pixels.
  const double s = sigma / 2;
  // Three boxes of this radius approximate a Gaussian of sigma s.
  const int r = std::max(1, int(std::lround((std::sqrt(4 * s * s + 1) - 1) / 2)));
  for (int pass = 0; pass < 3; ++pass) {
    bubbleGlassBoxPass(small, r, true);
    bubbleGlassBoxPass(small, r, false);
  }
  return small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void BubbleGlass::paint(QPainter& painter, const QWidget* widget, const QPainterPath& shape, const BubbleGlassLook& look) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipPath(shape);
  if (blurEnabled()) {
    const QImage behind = backdrop(widget);
    if (!behind.isNull()) painter.drawImage(QPoint(0, 0), blurred(behind, kSigma));
  }
  painter.fillPath(shape, look.fill);
  if (look.glaze) {
    // A light sheen from the top left fading out across the surface.
    const QRectF box = shape.boundingRect();
    QLinearGradient sheen(box.topLeft(), box.bottomRight());
    sheen.setColorAt(0, QColor(255, 255, 255, 46));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 10));
    sheen.setColorAt(1, QColor(255, 255, 255, 26));
    painter.fillPath(shape, sheen);
  }
  // Drops the clip to the shape before the border is stroked; the pen is centred on the outline,
  // and the clip would cut away its outer half.
  painter.restore();
  if (look.borderOpacity > 0) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor white(255, 255, 255);
    white.setAlphaF(float(look.borderOpacity));
    const QRectF box = shape.boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
    if (look.borderLeft && look.borderTop && look.borderRight && look.borderBottom) {
      painter.setPen(QPen(white, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(shape);
    } else {
      // A tab's border runs on its three sides away from the edge: the shape with the edge side
      // clipped off.
      QRectF keep = box.adjusted(-1, -1, 1, 1);
      // For a shape starting at x = 0, box.left() is 0.5 and the clip starts at 1.5, past the
      // stroke that covers -0.5 to 0.5. A side that keeps its border has the clip moved outwards
      // to -0.5 instead.
      if (!look.borderLeft) keep.setLeft(box.left() + 1);
      if (!look.borderTop) keep.setTop(box.top() + 1);
      if (!look.borderRight) keep.setRight(box.right() - 1);
      if (!look.borderBottom) keep.setBottom(box.bottom() - 1);
      painter.setClipRect(keep);
      painter.setPen(QPen(white, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(shape);
    }
    painter.restore();
  }
}
