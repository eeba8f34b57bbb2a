/*
 * Keeps one process-wide string, made on first use; readers get a copy that later changes do not
 * touch.
 */
#include "tooltip/tooltip_tap_group.h"

namespace vn::kit {

namespace {

QString& group() {
  static QString value;
  return value;
}

}  // namespace

QString openBubbleMenuGroup() { return group(); }

void setOpenBubbleMenuGroup(const QString& value) { group() = value; }

}  // namespace vn::kit
