#include "desktop_input_codes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_link {

namespace {

struct ButtonRow {
  DesktopMouseButton button;
  uint16_t pressed;
  uint16_t released;
  const char* text;
};

constexpr ButtonRow kButtonRows[] = {
    {DesktopMouseButton::left, 2, 3, "LBUTTON"},
    {DesktopMouseButton::right, 5, 6, "RBUTTON"},
    {DesktopMouseButton::middle, 8, 9, "MBUTTON"},
    {DesktopMouseButton::extra1, 14, 15, "XBUTTON1"},
    {DesktopMouseButton::extra2, 17, 18, "XBUTTON2"},
    {DesktopMouseButton::verticalWheel, 11, 11, ""},
    {DesktopMouseButton::horizontalWheel, 12, 12, ""},
};

const ButtonRow* buttonRow(DesktopMouseButton button) {
  for (const ButtonRow& row : kButtonRows) {
    if (row.button == button) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

uint16_t mouseButtonCode(DesktopMouseButton button, bool pressed) {
  const ButtonRow* row = buttonRow(button);
  if (row == nullptr) {
    return 0;
  }
  return pressed ? row->pressed : row->released;
}

QString mouseButtonText(DesktopMouseButton button, const QString& controlText) {
  if (!controlText.isEmpty()) {
    return controlText;
  }
  const ButtonRow* row = buttonRow(button);
  return row == nullptr ? QString() : QString::fromLatin1(row->text);
}

uint8_t keyLockState(bool released, bool numLock, bool capsLock) {
  if (released) {
    return 0;
  }
  uint8_t state = kLockStateBase;
  if (numLock) {
    state |= kLockStateNumLock;
  }
  if (capsLock) {
    state |= kLockStateCapsLock;
  }
  return state;
}

}  // namespace vn::core_link
