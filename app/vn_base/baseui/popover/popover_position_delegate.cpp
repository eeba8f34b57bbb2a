/*
 * Finds a panel's place in three steps: overflowEdge tests the room on the four sides of the
 * anchor, defaultOverflowAlgorithm picks a placement from that, and place turns it into a top-left
 * point and corrects it horizontally. getPositionForChild runs the same computation and queues the
 * report, so place serves callers who want the numbers alone.
 */
#include "popover_position_delegate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

OverflowEdge PopoverPositionDelegate::overflowEdge(const QSizeF& overlaySize, const QSizeF& childSize) const {
  // The room needed beside the anchor, measured from its centre: a 200 wide panel by a 40 wide
  // anchor with margin 12 needs 200 + 20 + 12 = 232. With the anchor at x 100 in a 400 wide
  // overlay the right side fits (332) and the left does not (-132).
  const double across = childSize.width() + anchorSize.width() / 2 + margin;
  const double along = childSize.height() + anchorSize.height() / 2 + margin;
  // Strict: a panel that ends exactly on an edge fits.
  return OverflowEdge{.top = anchor.y() - along < 0,
                      .bottom = anchor.y() + along > overlaySize.height(),
                      .right = anchor.x() + across > overlaySize.width(),
                      .left = anchor.x() - across < 0};
}

PopoverPositionDelegate::Result PopoverPositionDelegate::place(const QSizeF& overlaySize,
                                                               const QSizeF& childSize) const {
  const double w = childSize.width();
  const double h = childSize.height();
  const double aW = anchorSize.width();
  const double aH = anchorSize.height();
  const OverflowEdge edge = overflowEdge(overlaySize, childSize);
  if (edge.all()) return {QPointF((overlaySize.width() - w) / 2, (overlaySize.height() - h) / 2), std::nullopt};
  const Placement chosen = defaultOverflowAlgorithm(edge, placement);

  // Offsets from the anchor's centre to the panel's. startX lines up the left edges: for widths
  // 200 and 40 it is 80, so the panel's left is anchor.x - 100 + 80, the anchor's own left edge;
  // -startX lines up the right edges.
  const double above = -((h + aH) / 2 + margin);
  const double below = (h + aH) / 2 + margin;
  const double before = -((w + aW) / 2 + margin);
  const double after = (w + aW) / 2 + margin;
  const double startX = (w - aW) / 2;
  const double startY = (h - aH) / 2;
  double dx = 0;
  double dy = 0;
  switch (chosen) {
    case Placement::top: dy = above; break;
    case Placement::topStart: dx = startX; dy = above; break;
    case Placement::topEnd: dx = -startX; dy = above; break;
    case Placement::bottom: dy = below; break;
    case Placement::bottomStart: dx = startX; dy = below; break;
    case Placement::bottomEnd: dx = -startX; dy = below; break;
    case Placement::left: dx = before; break;
    case Placement::leftStart: dx = before; dy = startY; break;
    case Placement::leftEnd: dx = before; dy = -startY; break;
    case Placement::right: dx = after; break;
    case Placement::rightStart: dx = after; dy = startY; break;
    case Placement::rightEnd: dx = after; dy = -startY; break;
  }
  QPointF position(anchor.x() - w / 2 + dx, anchor.y() - h / 2 + dy);

  double x = 0;
  // The right edge goes first so that the left one wins: a 360 wide panel in a 300 wide overlay
  // ends at x 0 and runs over on the right.
  if (position.x() + w > overlaySize.width()) {
    x = overlaySize.width() - (position.x() + w);
    position.rx() += x;
  }
  if (position.x() < 0) {
    x = -position.x();
    position.setX(0);
  }
  std::optional<PlacementShift> report;
  // Measured against topEnd, not against `placement`: a preferred bottom that fits is reported
  // too, with x 0.
  if (chosen != Placement::topEnd || x != 0) report = PlacementShift{chosen, x};
  return {position, report};
}

QPointF PopoverPositionDelegate::getPositionForChild(const QSizeF& overlaySize, const QSizeF& childSize) const {
  const Result result = place(overlaySize, childSize);
  // The queued call holds copies of the callback and the shift, so it does not need this delegate
  // to live until then.
  if (result.report && onPlacementShift && QCoreApplication::instance() != nullptr) {
    // The owner rebuilds on a report; doing it inside the layout would change state mid-layout.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [callback = onPlacementShift, shift = *result.report] { callback(shift); },
        Qt::QueuedConnection);
  }
  return result.position;
}

bool PopoverPositionDelegate::shouldRelayout(const PopoverPositionDelegate& old) const {
  return anchor != old.anchor || anchorSize != old.anchorSize;
}
