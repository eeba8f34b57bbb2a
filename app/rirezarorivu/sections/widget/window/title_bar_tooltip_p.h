#pragma once

// The caption buttons' tooltips. Not for use outside the window chrome.

#include <QtCore/QString>

class QWidget;

namespace vn::chrome {

// How long the pointer rests on a caption button before its tooltip shows.
inline constexpr int kTooltipWaitMs = 500;

// Gives `button` its tooltip text, shown after the pointer has rested on it for kTooltipWaitMs.
void attachTitleBarTooltip(QWidget* button, const QString& message);
QString titleBarTooltipOf(const QWidget* button);

}  // namespace vn::chrome
