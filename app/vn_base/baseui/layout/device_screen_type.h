#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>

class QWidget;

// The kind of screen a window amounts to, by its shorter side.
enum class DeviceScreenType { mobile, tablet, desktop };

// "DeviceScreenType.mobile" and so on.
QString toString(DeviceScreenType type);

// Shorter side over 950: desktop; over 600: tablet; else mobile (950 itself is a tablet, 600 a
// mobile).
DeviceScreenType getDeviceType(const QSize& windowSize);
// The same for the window that holds `widget`.
DeviceScreenType getDeviceType(const QWidget* widget);
