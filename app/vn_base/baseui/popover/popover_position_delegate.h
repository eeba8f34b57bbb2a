#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>

#include <functional>
#include <optional>

#include "popover/placement.h"

// Places an anchored popover's panel in its overlay: the preferred placement unless an edge
// overflows (defaultOverflowAlgorithm), then pushed back horizontally inside the overlay. A panel
// larger than the overlay on every side is centred. The vertical position is never corrected.
struct PopoverPositionDelegate {
  // The anchor's centre and size in the overlay's coordinates.
  QPointF anchor;
  QSizeF anchorSize;
  Placement placement = Placement::topEnd;
  // The gap between anchor and panel.
  double margin = 12;
  // Told of a placement other than topEnd or of a correction, after the layout (never during it).
  std::function<void(const PlacementShift&)> onPlacementShift;

  struct Result {
    QPointF position;
    // What would be reported; none when nothing is.
    std::optional<PlacementShift> report;
  };

  // The panel may take any size up to the overlay's.
  QSizeF getConstraintsForChild(const QSizeF& overlaySize) const { return overlaySize; }
  // The same as getPositionForChild without telling anyone.
  Result place(const QSizeF& overlaySize, const QSizeF& childSize) const;
  // The panel's top-left point; a report goes to onPlacementShift on the next turn of the loop.
  QPointF getPositionForChild(const QSizeF& overlaySize, const QSizeF& childSize) const;
  // A new layout is needed only when the anchor moved or changed size.
  bool shouldRelayout(const PopoverPositionDelegate& old) const;

  // The edges a `childSize` panel would cross on each side of the anchor.
  OverflowEdge overflowEdge(const QSizeF& overlaySize, const QSizeF& childSize) const;
};
