#pragma once

#include <QtCore/QString>

#include "model/desktop/desktop_input_values.h"

// One event of a local game controller: the pad's id, its kind, the key name (Android input
// names such as "KEYCODE_BUTTON_A" and "AXIS_X", or the Windows joystick names "button-0",
// "dwXpos", "pov") and the value.
struct GamepadEvent {
  enum class Kind { analog, button };
  QString padId;
  Kind kind = Kind::button;
  QString key;
  double value = 0;
};

// Folds a controller's events into its current state; the state is cumulative (each event
// changes only the fields it names) and lives as long as the builder. Unknown names are ignored.
class GamepadDataBuilder {
 public:
  // Button bits of the state's mask.
  enum Bit : int {
    kA = 1 << 0,
    kB = 1 << 1,
    kX = 1 << 2,
    kY = 1 << 3,
    kSelect = 1 << 4,
    kMode = 1 << 5,
    kStart = 1 << 6,
    kThumbL = 1 << 7,
    kThumbR = 1 << 8,
    kL1 = 1 << 9,
    kR1 = 1 << 10,
    kDpadUp = 1 << 11,
    kDpadDown = 1 << 12,
    kDpadLeft = 1 << 13,
    kDpadRight = 1 << 14,
  };

  GamepadDataBuilder() = default;

  void applyEvent(const GamepadEvent& event);
  // A copy; later events do not change it.
  LumoGamepadDataValue snapshot() const { return _value; }

  // The conversions, rounding half away from zero.
  static int signedUnit(double value);
  static int triggerUnit(double value);
  static int signedRaw(double value);
  static int triggerRaw(double value);

 private:
  void applyButton(const QString& key, double value);
  void applyAnalog(const QString& key, double value);
  void setBit(int bit, bool on);
  void applyPov(double value);

  LumoGamepadDataValue _value;
};
