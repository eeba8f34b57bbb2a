#pragma once

#include <QtCore/QString>

class QWidget;

namespace vn::kit {
class KitHoverTooltip;
}

// The hosts' small icons explain themselves in the kit's bubble once the pointer has rested on
// them for `waitMs`. The text stays the widget's tool tip (what assistive tools read), but Qt's
// own tool-tip window is not shown for it.
namespace delayed_tooltip {

inline constexpr int kWaitMs = 500;

vn::kit::KitHoverTooltip* install(QWidget* target, const QString& text, int waitMs = kWaitMs);

}  // namespace delayed_tooltip
