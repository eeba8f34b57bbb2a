#include "gamepad_data_builder.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kFull = 32767.0;
constexpr double kRawFull = 65535.0;
constexpr double kRawMiddle = 32767.5;
constexpr int kPadBits =
    GamepadDataBuilder::kDpadUp | GamepadDataBuilder::kDpadDown | GamepadDataBuilder::kDpadLeft | GamepadDataBuilder::kDpadRight;

const QHash<QString, int>& buttonBits() {
  using B = GamepadDataBuilder;
  // Joystick button 11 has no bit.
  static const QHash<QString, int> table{
      {u"KEYCODE_BUTTON_A"_s, B::kA},          {u"button-0"_s, B::kA},
      {u"KEYCODE_BUTTON_B"_s, B::kB},          {u"button-1"_s, B::kB},
      {u"KEYCODE_BUTTON_X"_s, B::kX},          {u"button-2"_s, B::kX},
      {u"KEYCODE_BUTTON_Y"_s, B::kY},          {u"button-3"_s, B::kY},
      {u"KEYCODE_BUTTON_SELECT"_s, B::kSelect}, {u"KEYCODE_BACK"_s, B::kSelect},
      {u"button-6"_s, B::kSelect},             {u"KEYCODE_BUTTON_MODE"_s, B::kMode},
      {u"KEYCODE_HOME"_s, B::kMode},           {u"button-10"_s, B::kMode},
      {u"KEYCODE_BUTTON_START"_s, B::kStart},  {u"button-7"_s, B::kStart},
      {u"KEYCODE_BUTTON_THUMBL"_s, B::kThumbL}, {u"button-8"_s, B::kThumbL},
      {u"KEYCODE_BUTTON_THUMBR"_s, B::kThumbR}, {u"button-9"_s, B::kThumbR},
      {u"KEYCODE_BUTTON_L1"_s, B::kL1},        {u"button-4"_s, B::kL1},
      {u"KEYCODE_BUTTON_R1"_s, B::kR1},        {u"button-5"_s, B::kR1},
      {u"KEYCODE_DPAD_UP"_s, B::kDpadUp},      {u"button-12"_s, B::kDpadUp},
      {u"KEYCODE_DPAD_DOWN"_s, B::kDpadDown},  {u"button-13"_s, B::kDpadDown},
      {u"KEYCODE_DPAD_LEFT"_s, B::kDpadLeft},  {u"button-14"_s, B::kDpadLeft},
      {u"KEYCODE_DPAD_RIGHT"_s, B::kDpadRight}, {u"button-15"_s, B::kDpadRight},
  };
  return table;
}

int roundAway(double value) { return int(std::lround(value)); }

}  // namespace

int GamepadDataBuilder::signedUnit(double value) { return roundAway(std::clamp(value, -1.0, 1.0) * kFull); }

int GamepadDataBuilder::triggerUnit(double value) { return roundAway(std::clamp(value, 0.0, 1.0) * kFull); }

int GamepadDataBuilder::signedRaw(double value) { return signedUnit(value / kRawFull * 2.0 - 1.0); }

int GamepadDataBuilder::triggerRaw(double value) { return triggerUnit(value / kRawFull); }

void GamepadDataBuilder::applyEvent(const GamepadEvent& event) {
  if (event.kind == GamepadEvent::Kind::analog) {
    applyAnalog(event.key, event.value);
  } else {
    applyButton(event.key, event.value);
  }
}

void GamepadDataBuilder::setBit(int bit, bool on) {
  if (on) {
    _value.btn |= bit;
  } else {
    _value.btn &= ~bit;
  }
}

void GamepadDataBuilder::applyButton(const QString& key, double value) {
  const auto found = buttonBits().constFind(key);
  if (found == buttonBits().constEnd()) return;
  // The Android key events report 0 for a press; the joystick buttons report non-zero.
  const bool pressed = key.startsWith(u"KEYCODE_"_s) ? value == 0 : value != 0;
  setBit(found.value(), pressed);
}

void GamepadDataBuilder::applyAnalog(const QString& key, double value) {
  if (key == u"AXIS_X"_s) {
    _value.lx = signedUnit(value);
  } else if (key == u"AXIS_Y"_s) {
    _value.ly = signedUnit(value);
  } else if (key == u"AXIS_RX"_s || key == u"AXIS_Z"_s) {
    _value.rx = signedUnit(value);
  } else if (key == u"AXIS_RY"_s || key == u"AXIS_RZ"_s) {
    _value.ry = signedUnit(value);
  } else if (key == u"AXIS_LTRIGGER"_s) {
    _value.lt = triggerUnit(value);
  } else if (key == u"AXIS_RTRIGGER"_s) {
    _value.rt = triggerUnit(value);
  } else if (key == u"AXIS_HAT_X"_s) {
    setBit(kDpadLeft, value < -0.5);
    setBit(kDpadRight, value > 0.5);
  } else if (key == u"AXIS_HAT_Y"_s) {
    setBit(kDpadUp, value > 0.5);
    setBit(kDpadDown, value < -0.5);
  } else if (key == u"dwXpos"_s) {
    _value.lx = signedRaw(value);
  } else if (key == u"dwYpos"_s) {
    _value.ly = signedRaw(value);
  } else if (key == u"dwZpos"_s) {
    // One axis for both triggers: above the middle the left one, below it the right one.
    const double raw = std::clamp(value, 0.0, kRawFull);
    if (raw > kRawMiddle) {
      _value.rt = 0;
      _value.lt = triggerUnit((raw - kRawMiddle) / kRawMiddle);
    } else {
      _value.rt = triggerUnit((kRawMiddle - raw) / kRawMiddle);
      _value.lt = 0;
    }
  } else if (key == u"dwRpos"_s) {
    _value.ry = signedRaw(value);
  } else if (key == u"dwUpos"_s) {
    _value.rx = signedRaw(value);
  } else if (key == u"dwVpos"_s) {
    _value.rt = triggerRaw(value);
  } else if (key == u"pov"_s) {
    applyPov(value);
  }
}

void GamepadDataBuilder::applyPov(double value) {
  _value.btn &= ~kPadBits;
  const int angle = roundAway(value);
  if (angle == 65535) return;  // centred
  const auto any = [angle](std::initializer_list<int> list) { return std::find(list.begin(), list.end(), angle) != list.end(); };
  if (any({0, 4500, 31500})) _value.btn |= kDpadUp;
  if (any({13500, 18000, 22500})) _value.btn |= kDpadDown;
  if (any({22500, 27000, 31500})) _value.btn |= kDpadLeft;
  if (any({4500, 9000, 13500})) _value.btn |= kDpadRight;
}
