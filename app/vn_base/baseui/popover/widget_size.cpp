/*
 * Prints the four edges through kitDoubleText, so whole numbers keep their ".0".
 */
#include "widget_size.h"

#include "popover/placement.h"

QString WidgetSize::toString() const {
  return QStringLiteral("{left: ") + kitDoubleText(left) + QStringLiteral(", top: ") + kitDoubleText(top) +
         QStringLiteral(", right: ") + kitDoubleText(right) + QStringLiteral(", bottom: ") + kitDoubleText(bottom) +
         u'}';
}
