#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

// Where a popover lies against its anchor. The first word is the anchor's side; Start and End
// align the popover with the anchor's start or end edge on the other axis (above or below: left
// or right edges; beside: top or bottom edges); no suffix centres it. The order is the index.
enum class Placement {
  top = 0,
  topStart = 1,
  topEnd = 2,
  bottom = 3,
  bottomStart = 4,
  bottomEnd = 5,
  left = 6,
  leftStart = 7,
  leftEnd = 8,
  right = 9,
  rightStart = 10,
  rightEnd = 11,
};

// The same alignment on the opposite side (topEnd -> bottomEnd, rightStart -> leftStart).
Placement placementShift(Placement placement);
// "Placement.topEnd".
QString placementText(Placement placement);
bool placesBelow(Placement placement);
bool placesAbove(Placement placement);
bool placesLeft(Placement placement);
bool placesRight(Placement placement);

// Which edges of the overlay a popover placed on each side of the anchor would cross.
struct OverflowEdge {
  bool top = false;
  bool bottom = false;
  bool right = false;
  bool left = false;

  bool any() const { return top || bottom || right || left; }
  bool all() const { return top && bottom && right && left; }
  // "OverflowEdge{top: false, bottom: false, right: true, left: false}".
  QString toString() const;
  bool operator==(const OverflowEdge&) const = default;
};

// The placement a popover ended up with and the horizontal correction applied after placing it.
struct PlacementShift {
  Placement placement = Placement::topEnd;
  double x = 0;

  // "PlacementShift{placement: Placement.top, x: -12.0}".
  QString toString() const;
  bool operator==(const PlacementShift&) const = default;
};

size_t qHash(const PlacementShift& shift, size_t seed = 0) noexcept;

// The placement to use for the preferred one, given what overflows. The result is not tested
// again: the popover may still overflow on the side chosen.
Placement defaultOverflowAlgorithm(const OverflowEdge& edge, Placement preferred);

// A double as the app's text forms print it: whole numbers with ".0", others in their shortest
// exact form.
QString kitDoubleText(double value);
