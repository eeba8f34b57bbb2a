#pragma once

// The caption buttons' tooltips. Not for use outside the window chrome.

#include <QtCore/QString>

class QWidget;

namespace vn::chrome {

// How long the pointer rests on a caption button before its tooltip shows.
inline constexpr int kTooltipWaitMs = 500;

// Gives `button` its tooltip text. The platform tooltip shows it for now; the kit's tooltip
// look with its 500 ms wait takes over here.
void attachTitleBarTooltip(QWidget* button, const QString& message);
QString titleBarTooltipOf(const QWidget* button);

}  // namespace vn::chrome
