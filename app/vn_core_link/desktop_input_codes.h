#pragma once

#include <QtCore/QString>

#include <cstdint>

// The pointer buttons and wheels the core knows, with their press and release codes and texts.
enum class DesktopMouseButton : int {
  left,
  right,
  middle,
  extra1,
  extra2,
  verticalWheel,
  horizontalWheel,
  other,
};

namespace vn::core_link {

// The code of `button` for control_desktop_send_mouse_button: its press or its release code.
// The wheels have one code for both; an unknown button is 0.
uint16_t mouseButtonCode(DesktopMouseButton button, bool pressed);
// The button text that goes with a move or a button call ("LBUTTON", ...); empty for the wheels
// and unknown buttons. A non-empty `controlText` of the caller replaces it.
QString mouseButtonText(DesktopMouseButton button, const QString& controlText = {});

// Lock-state bits of control_desktop_send_key_with_vkey.
inline constexpr uint8_t kLockStateBase = 0x01;
inline constexpr uint8_t kLockStateNumLock = 0x02;
inline constexpr uint8_t kLockStateCapsLock = 0x04;

// The lock state sent with a key: a press carries the base bit and the lock bits, a release 0.
uint8_t keyLockState(bool released, bool numLock, bool capsLock);

}  // namespace vn::core_link
