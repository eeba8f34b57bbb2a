#include "title_bar_tooltip_p.h"

#include <QtWidgets/QWidget>

namespace vn::chrome {

void attachTitleBarTooltip(QWidget* button, const QString& message) { button->setToolTip(message); }

QString titleBarTooltipOf(const QWidget* button) { return button->toolTip(); }

}  // namespace vn::chrome
