/*
 * Turns on kinetic dragging for a scroll area through Qt's QScroller, attached to the viewport
 * because that is the widget receiving the pointer events.
 */
#include "layout/my_custom_scroll_behavior.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScroller>

void MyCustomScrollBehavior::apply(QAbstractScrollArea* area) {
  if (area == nullptr) return;
  QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
}

bool MyCustomScrollBehavior::isApplied(const QAbstractScrollArea* area) {
  return area != nullptr && QScroller::hasScroller(area->viewport());
}
