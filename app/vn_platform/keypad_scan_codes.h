#pragma once

#include <QtCore/QtGlobal>

// The keypad's physical keys arrive as native scan codes; the key tables know them by their USB
// HID usage (page 7 in the upper half, 0x07005F for keypad 7).
namespace vn::platform {

// The usage of a keypad digit or decimal key from its evdev code; 0 for every other key.
qint64 keypadUsageFromEvdevCode(quint32 code);
// The same from an X key code (the evdev code plus 8), as the xcb platform reports scan codes.
qint64 keypadUsageFromXkbKeycode(quint32 keycode);

}  // namespace vn::platform
