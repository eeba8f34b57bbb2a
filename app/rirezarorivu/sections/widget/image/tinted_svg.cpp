/*
 * Draws the SVG into a transparent off-screen image, recolours it there and then paints the
 * result, so the source-in step cannot touch what the painter's surface already holds.
 */
#include "image/tinted_svg.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cmath>

namespace vn::widget {

void paintTintedSvg(QPainter& painter, const QRectF& box, const QString& path, const QColor& tint) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid() || box.width() <= 0) return;
  const QSizeF natural = renderer.defaultSize();
  // A 20 by 10 drawing in a 40 by 40 box gets the height 40 * 10 / 20 = 20 and starts 10 below the
  // top. Without a natural width it takes the box's height.
  const double height = natural.width() > 0 ? box.width() * natural.height() / natural.width() : box.height();
  const QRectF target(box.left(), box.top() + (box.height() - height) / 2, box.width(), height);

  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  QImage ink(QSize(int(std::ceil(target.width() * ratio)), int(std::ceil(target.height() * ratio))),
             QImage::Format_ARGB32_Premultiplied);
  if (ink.isNull()) return;
  ink.setDevicePixelRatio(ratio);
  ink.fill(Qt::transparent);
  {
    // The inner block ends this painter before ink is drawn.
    QPainter inkPainter(&ink);
    inkPainter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&inkPainter, QRectF(QPointF(0, 0), target.size()));
    inkPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    inkPainter.fillRect(QRectF(QPointF(0, 0), target.size()), tint);
  }
  painter.drawImage(target.topLeft(), ink);
}

}  // namespace vn::widget
