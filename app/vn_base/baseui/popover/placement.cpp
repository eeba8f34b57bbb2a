/*
 * Works on the enum's index: a side takes three consecutive values, so side tests are range checks
 * and the opposite side lies three away. defaultOverflowAlgorithm builds on both to swap a
 * placement whose side overflows, and the text functions print placements, edges and shifts, with
 * numbers going through kitDoubleText. Nothing here holds state, but reordering the enum would
 * break the arithmetic and the name table together.
 */
#include "placement.h"

#include <QtCore/QLocale>

#include <cmath>

namespace {

// Indexed directly by the enum's value with no range check, so the order must follow Placement.
const char* const kNames[] = {"top",    "topStart",    "topEnd",    "bottom",    "bottomStart", "bottomEnd",
                              "left",   "leftStart",   "leftEnd",   "right",     "rightStart",  "rightEnd"};

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// The triple 0 to 2 pairs with 3 to 5, and 6 to 8 with 9 to 11. leftEnd is 8, in the first half of
// its pair, and becomes 11, rightEnd; 11 goes back to 8.
Placement placementShift(Placement placement) {
  const int index = int(placement);
  const bool firstOfPair = index <= 2 || (index >= 6 && index <= 8);
  return Placement(firstOfPair ? index + 3 : index - 3);
}

QString placementText(Placement placement) {
  return QStringLiteral("Placement.") + QString::fromLatin1(kNames[int(placement)]);
}

bool placesAbove(Placement placement) { return int(placement) <= 2; }
bool placesBelow(Placement placement) { return int(placement) >= 3 && int(placement) <= 5; }
bool placesLeft(Placement placement) { return int(placement) >= 6 && int(placement) <= 8; }
bool placesRight(Placement placement) { return int(placement) >= 9; }

QString OverflowEdge::toString() const {
  return QStringLiteral("OverflowEdge{top: ") + flag(top) + QStringLiteral(", bottom: ") + flag(bottom) +
         QStringLiteral(", right: ") + flag(right) + QStringLiteral(", left: ") + flag(left) + u'}';
}

QString PlacementShift::toString() const {
  return QStringLiteral("PlacementShift{placement: ") + placementText(placement) + QStringLiteral(", x: ") +
         kitDoubleText(x) + u'}';
}

size_t qHash(const PlacementShift& shift, size_t seed) noexcept {
  return qHashMulti(seed, int(shift.placement), shift.x);
}

Placement defaultOverflowAlgorithm(const OverflowEdge& edge, Placement preferred) {
  if (!edge.any()) return preferred;
  // The preferred side still fits: keep the side and centre on it.
  if (!edge.bottom && placesBelow(preferred)) return Placement::bottom;
  if (!edge.top && placesAbove(preferred)) return Placement::top;
  if (!edge.left && placesLeft(preferred)) return Placement::left;
  if (!edge.right && placesRight(preferred)) return Placement::right;
  // From here on the preferred side is known to overflow. With neither left nor right free only
  // the vertical axis remains: a preferred right with right, left and top set gives bottom.
  if (edge.left && edge.right) return edge.top ? Placement::bottom : Placement::top;
  switch (preferred) {
    case Placement::top:
    case Placement::topStart:
    case Placement::topEnd:
    case Placement::bottom:
    case Placement::bottomStart:
    case Placement::bottomEnd:
      return placementShift(preferred);
    case Placement::left:
      return Placement::right;
    case Placement::leftStart:
      return edge.bottom ? Placement::leftEnd : Placement::rightStart;
    case Placement::leftEnd:
      return edge.top ? Placement::leftStart : Placement::rightEnd;
    case Placement::right:
      return Placement::left;
    case Placement::rightStart:
      return edge.bottom ? Placement::rightEnd : Placement::leftStart;
    case Placement::rightEnd:
      return edge.top ? Placement::rightStart : Placement::leftEnd;
  }
  return preferred;
}

QString kitDoubleText(double value) {
  // NaN and the infinities are handled first, since the ".0" test below would turn Qt's "inf" into
  // "inf.0".
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // 12 prints as "12" and becomes "12.0"; 0.5 has its point, and a text with an exponent is left
  // alone.
  if (!text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
  return text;
}
