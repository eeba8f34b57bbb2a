#include "bubble_menu_layout.h"

#include <QtCore/QLineF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QList<QRectF>& scriptedBubbleDisplayFeatures() {
  static QList<QRectF> bounds;
  return bounds;
}

// The parts of `screens` that `feature` leaves when it cuts straight across one of them.
QList<QRectF> splitBubbleScreens(const QList<QRectF>& screens, const QRectF& feature) {
  QList<QRectF> out;
  for (const QRectF& s : screens) {
    // A hinge may have no width: compare edges, not areas.
    const bool overlapsX = feature.left() < s.right() && feature.right() > s.left();
    const bool overlapsY = feature.top() < s.bottom() && feature.bottom() > s.top();
    const bool acrossHeight = overlapsX && feature.top() <= s.top() && feature.bottom() >= s.bottom();
    const bool acrossWidth = overlapsY && feature.left() <= s.left() && feature.right() >= s.right();
    if (acrossHeight) {
      const QRectF left(s.left(), s.top(), std::max(0.0, feature.left() - s.left()), s.height());
      const QRectF right(feature.right(), s.top(), std::max(0.0, s.right() - feature.right()), s.height());
      if (left.width() > 0) out.append(left);
      if (right.width() > 0) out.append(right);
    } else if (acrossWidth) {
      const QRectF top(s.left(), s.top(), s.width(), std::max(0.0, feature.top() - s.top()));
      const QRectF bottom(s.left(), feature.bottom(), s.width(), std::max(0.0, s.bottom() - feature.bottom()));
      if (top.height() > 0) out.append(top);
      if (bottom.height() > 0) out.append(bottom);
    } else {
      out.append(s);
    }
  }
  return out;
}

}  // namespace

QList<QRectF> BubbleDisplayFeatures::bounds() { return scriptedBubbleDisplayFeatures(); }

void BubbleDisplayFeatures::script(QList<QRectF> bounds) { scriptedBubbleDisplayFeatures() = std::move(bounds); }

QRectF BubbleMenuLayout::allowedRect(const QRectF& box, const QList<QRectF>& avoid, const QPointF& anchorCentre) {
  QList<QRectF> screens{box};
  for (const QRectF& feature : avoid) screens = splitBubbleScreens(screens, feature);
  if (screens.isEmpty()) return box;
  QRectF best = screens.first();
  double bestDistance = std::numeric_limits<double>::max();
  for (const QRectF& s : screens) {
    const double d = QLineF(s.center(), anchorCentre).length();
    if (d < bestDistance) {  // of equally near parts the first wins
      bestDistance = d;
      best = s;
    }
  }
  return best;
}

QPointF BubbleMenuLayout::getPositionForChild(const QSizeF& size, const QSizeF& child) const {
  const QRectF& a = anchorRect;
  const double w = child.width();
  const double h = child.height();
  const double t = topOffset;
  const bool rtl = textDirection == Qt::RightToLeft;
  // 1. The directional alignment resolved: start is left in left-to-right.
  const double ax = rtl ? -alignment.x() : alignment.x();
  QPointF p(a.center().x() + ax * a.width() / 2, a.center().y() + alignment.y() * a.height() / 2);
  // 2. The offset follows the direction too.
  const QPointF offset(rtl ? -alignmentOffset.x() : alignmentOffset.x(), alignmentOffset.y());
  p += offset;
  double x = p.x();
  double y = p.y();
  if (rtl) x -= w;
  // 3. A root menu beside or below a docked bubble.
  if (toMobile) {
    // No forced placement.
  } else if (isForceCol && menuExpandSize) {
    x = menuOutType == MenuOutTpye::left ? a.left() - w - 4 : a.right() + 4;
    y = a.top() - t;
  } else if (isForceRow && menuExpandSize) {
    y = y + (menuExpandSize->height() / 2 + 2 + 4) - t;
  }
  // 4.
  const QRectF r = allowedRect(QRectF(QPointF(0, 0), size), avoidBounds, a.center());
  // 5.
  if (!rootPCMenu && !toMobile) y -= t;
  // 6. Horizontal edges: a submenu flips to the other side of its entry, a root menu is pushed.
  if (w >= r.width()) {
    x = r.left();
  } else if (x < r.left()) {
    x = parentIsVertical ? (a.right() + w <= r.right() ? a.right() : r.left()) : r.left();
  } else if (x + w > r.right()) {
    x = parentIsVertical ? (a.left() - w >= r.left() ? a.left() - w : r.right() - w) : r.right() - w;
  }
  // 7. Vertical edges, in overlay terms.
  const double top = toMobile ? r.top() : r.top() + t;
  const double bottom = toMobile ? r.bottom() : r.bottom() + t;
  if (toMobile && h < r.height() && y >= top && y + h > bottom) {
    const double aligned = a.bottom() - h;
    y = aligned < r.top() ? r.bottom() - h : aligned;
  } else if (h >= r.height()) {
    y = r.top();
  } else if (y < top) {
    y = a.bottom() + h <= bottom ? a.bottom() : r.top();
  } else if (y + h > bottom) {
    const double aligned = a.bottom() - h;
    if (aligned < top) {
      y = r.bottom() - h;
    } else if (isForceRow && menuExpandSize) {
      y = aligned - (menuExpandSize->height() + 2 + 4 + t);
    } else {
      y = aligned;
    }
  }
  // 8. The padding is added at both ends; a range left empty by a split window starts at the top.
  const double low = r.top() + verticalPadding;
  const double high = r.bottom() + verticalPadding - h;
  y = high < low ? low : std::clamp(y, low, high);
  return {x, y};
}

bool BubbleMenuLayout::shouldRelayout(const BubbleMenuLayout& old) const {
  return anchorRect != old.anchorRect || textDirection != old.textDirection || alignment != old.alignment ||
         alignmentOffset != old.alignmentOffset || parentIsVertical != old.parentIsVertical ||
         avoidBounds != old.avoidBounds;
}
