#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <functional>
#include <optional>

#include "bubble_menu_type.h"

// The display features of the window (hinges, cut-outs) that a menu must not straddle. This
// platform reports none; tests script a list.
class BubbleDisplayFeatures final {
 public:
  BubbleDisplayFeatures() = delete;
  // In the coordinates of the window's overlay.
  static QList<QRectF> bounds();
  // Empty puts the platform's answer (none) back.
  static void script(QList<QRectF> bounds);
};

// Where a menu panel goes beside the component that opened it. Coordinates are those of the
// layout box, which starts `topOffset` below the overlay's top edge; the anchor rectangle is
// given in overlay coordinates, as it was measured.
struct BubbleMenuLayout {
  QRectF anchorRect;
  Qt::LayoutDirection textDirection = Qt::LeftToRight;
  // -1..1 on each axis, with x measured from the start edge (the alignment is directional).
  QPointF alignment{-1, 1};
  QPointF alignmentOffset;
  QList<QRectF> avoidBounds;
  // A submenu's parent is a vertical menu; the root's is the horizontal toolbar.
  bool parentIsVertical = true;
  std::optional<QSizeF> menuExpandSize;
  bool isForceCol = false;
  bool isForceRow = false;
  MenuOutTpye menuOutType = MenuOutTpye::none;
  double verticalPadding = 8;
  double topOffset = 0;
  bool rootPCMenu = false;
  // A menu of the controls for a mobile host: no forced placement and no title-bar correction;
  // off the bottom it aligns its bottom with the entry's, else it goes against the bottom edge.
  bool toMobile = false;

  // The top-left corner of a `child`-sized panel in a box of `size`.
  QPointF getPositionForChild(const QSizeF& size, const QSizeF& child) const;
  bool shouldRelayout(const BubbleMenuLayout& old) const;

  // The part of `box` that `avoid` leaves, nearest to `anchorCentre` when they split it.
  static QRectF allowedRect(const QRectF& box, const QList<QRectF>& avoid, const QPointF& anchorCentre);
};
