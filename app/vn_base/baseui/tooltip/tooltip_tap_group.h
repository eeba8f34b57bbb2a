#pragma once

#include <QtCore/QString>

// The tap-region group of the floating session toolbar's open root menu (empty while none is
// open). The toolbar sets it when its root menu opens and clears it when it closes; tooltips shown
// meanwhile join that group, so a press on a tooltip is not a press outside the menu.
namespace vn::kit {

QString openBubbleMenuGroup();
void setOpenBubbleMenuGroup(const QString& group);

}  // namespace vn::kit
