/*
 * Turns a window size and a widget size into the value that responsive builders compare and lay
 * out from. The orientation comes from the window alone, never from the widget's own room.
 */
#include "layout/sizing_information.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QString sizeText(double width, double height) {
  return u"Size("_s + QString::number(width, 'f', 1) + u", "_s + QString::number(height, 'f', 1) + u")"_s;
}

}  // namespace

// Both comparisons are strict: 1000 by 700 is landscape, while 1000 by 600 and a square 800 by 800
// are portrait.
bool isLandscapeWindow(const QSize& windowSize) {
  return windowSize.width() > windowSize.height() && std::min(windowSize.width(), windowSize.height()) > 600;
}

SizingInformation SizingInformation::of(const QSize& windowSize, const QSizeF& localWidgetSize) {
  return {.orientation = isLandscapeWindow(windowSize) ? Qt::Horizontal : Qt::Vertical,
          .deviceScreenType = getDeviceType(windowSize),
          .screenSize = windowSize,
          .localWidgetSize = localWidgetSize};
}

QString SizingInformation::toString() const {
  return u"SizingInformation{orientation: "_s +
         (isLandscape() ? u"Orientation.landscape"_s : u"Orientation.portrait"_s) + u", deviceScreenType: "_s +
         ::toString(deviceScreenType) + u", screenSize: "_s + sizeText(screenSize.width(), screenSize.height()) +
         u", localWidgetSize: "_s + sizeText(localWidgetSize.width(), localWidgetSize.height()) + u"}"_s;
}
