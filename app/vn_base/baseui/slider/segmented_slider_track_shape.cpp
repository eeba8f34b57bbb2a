/*
 * Lays out and paints a slider track in three layers: the whole pill in the inactive colour, the
 * active part up to the thumb, then the dots over both.
 */
#include "segmented_slider_track_shape.h"

#include <QtGui/QPainter>

#include "kit/kit_paint.h"

QRectF SegmentedSliderTrackShape::getPreferredRect(const QRectF& parentBox, const SliderThemeData& theme,
                                                   QPointF offset) const {
  // Only the size of parentBox is read; the position comes from offset. A box 160 wide and 28 high
  // with a 4 high track gives 10, 12, 140 by 4.
  return QRectF(offset.x() + horizontalInset, offset.y() + (parentBox.height() - theme.trackHeight) / 2,
                parentBox.width() - 2 * horizontalInset, theme.trackHeight);
}

QList<QPointF> SegmentedSliderTrackShape::dotCentres(const QRectF& track) const {
  QList<QPointF> centres;
  if (segments < 2) return centres;
  // Ten segments on a track 140 wide starting at 10 put dots at 24, 38 and so on to 136.
  for (int i = 1; i < segments; ++i) centres.append(QPointF(track.left() + track.width() / segments * i, track.center().y()));
  return centres;
}

void SegmentedSliderTrackShape::paint(QPainter& painter, const QRectF& parentBox, const SliderThemeData& theme,
                                      QPointF thumbCenter, QPointF offset) const {
  const QRectF track = getPreferredRect(parentBox, theme, offset);
  if (track.isEmpty()) return;
  const double radius = track.height() / 2;
  vn::kit::fillRoundedRect(painter, track, radius, theme.inactiveTrackColor);
  painter.save();
  // Clipping the full pill keeps the left end round and cuts the active part straight at the
  // thumb's centre.
  painter.setClipRect(QRectF(track.left(), track.top(), thumbCenter.x() - track.left(), track.height()));
  vn::kit::fillRoundedRect(painter, track, radius, theme.activeTrackColor);
  painter.restore();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dotColor);
  for (const QPointF& centre : dotCentres(track)) painter.drawEllipse(centre, dotRadius, dotRadius);
  painter.restore();
}
