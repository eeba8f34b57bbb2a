/*
 * Classifies a window as mobile, tablet or desktop by its shorter side, so turning it by 90
 * degrees does not change the result.
 */
#include "layout/device_screen_type.h"

#include <QtWidgets/QWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

QString toString(DeviceScreenType type) {
  switch (type) {
    case DeviceScreenType::mobile:
      return u"DeviceScreenType.mobile"_s;
    case DeviceScreenType::tablet:
      return u"DeviceScreenType.tablet"_s;
    case DeviceScreenType::desktop:
      return u"DeviceScreenType.desktop"_s;
  }
  // Reached just for a value outside the enumerators.
  return {};
}

DeviceScreenType getDeviceType(const QSize& windowSize) {
  const int shorter = std::min(windowSize.width(), windowSize.height());
  // The larger limit is tested first: 1920 x 1080 is a desktop by its 1080, 1280 x 800 a tablet by
  // its 800.
  if (shorter > 950) return DeviceScreenType::desktop;
  if (shorter > 600) return DeviceScreenType::tablet;
  return DeviceScreenType::mobile;
}

// `widget` must not be null; one without a parent is its own window.
DeviceScreenType getDeviceType(const QWidget* widget) { return getDeviceType(widget->window()->size()); }
