#pragma once

#include <QtCore/QString>

#include <optional>

// Num Lock as the keyboards show it: the kernel exposes each keyboard's lock lights under
// /sys/class/leds as "<device>::numlock", readable by every user, under X11, Wayland and the
// console alike.
namespace vn::platform {

// On when any keyboard's Num Lock light is on, off when all are off; none when `ledsRoot` shows
// no Num Lock light (no keyboard, or a virtual display).
std::optional<bool> numLockLight(const QString& ledsRoot = QStringLiteral("/sys/class/leds"));

// numLockLight(), with an unknown state counted as on: a keypad then types digits, which is what
// a user who cannot see the light expects, rather than moving the cursor.
bool isNumLockOn();

}  // namespace vn::platform
