#include "keypad_scan_codes.h"

#include <linux/input-event-codes.h>

namespace vn::platform {

qint64 keypadUsageFromEvdevCode(quint32 code) {
  switch (code) {
    case KEY_KP1: return 0x070059;
    case KEY_KP2: return 0x07005a;
    case KEY_KP3: return 0x07005b;
    case KEY_KP4: return 0x07005c;
    case KEY_KP5: return 0x07005d;
    case KEY_KP6: return 0x07005e;
    case KEY_KP7: return 0x07005f;
    case KEY_KP8: return 0x070060;
    case KEY_KP9: return 0x070061;
    case KEY_KP0: return 0x070062;
    case KEY_KPDOT: return 0x070063;
    default: return 0;
  }
}

qint64 keypadUsageFromXkbKeycode(quint32 keycode) {
  constexpr quint32 kXkbOffset = 8;
  return keycode < kXkbOffset ? 0 : keypadUsageFromEvdevCode(keycode - kXkbOffset);
}

}  // namespace vn::platform
