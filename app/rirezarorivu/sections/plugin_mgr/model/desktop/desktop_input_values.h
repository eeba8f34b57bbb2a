#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <array>
#include <optional>

#include "plugin_enums.h"

// The kind of a pointer event sent to the remote desktop is the feature types' `VNMouseType`: one
// enumeration for the program (two of one name with different orders broke the one-definition rule).

// The button name the core expects with a move, press or release; empty for the wheels, hover and
// anything else.
QString getMouseButtonDesc(VNMouseType type);
// The event code of a press (`isDown`) or a release; the wheels and hover have one code for both.
int getMouseButtonMask(VNMouseType type, bool isDown = false);
// The text sent with a pointer event: the caller's modifier text when it has one, else the name.
QString getControlDesc(VNMouseType type, const std::optional<QString>& control);

// One gamepad state as the session's gamepad builder gives it: sticks in -32767..32767, triggers
// in 0..32767.
struct LumoGamepadDataValue {
  quint32 buttons = 0;
  int leftStickX = 0;
  int leftStickY = 0;
  int rightStickX = 0;
  int rightStickY = 0;
  int leftTrigger = 0;
  int rightTrigger = 0;
};

// One pen sample of the tablet plug-in; x and y are already remote-image coordinates. `byte10`
// and `reserved` are what the sample carried there; the core is always sent zeros in their place.
struct DigiPenData {
  int x = 0;
  int y = 0;
  quint8 inContact = 0;
  quint8 inRange = 0;
  quint8 barrel = 0;
  quint8 inverted = 0;
  quint8 eraser = 0;
  quint8 secondBarrel = 0;
  quint8 byte10 = 0;
  quint8 byte11 = 0;
  std::array<quint8, 3> reserved{};
  qint32 tiltX = 0;
  qint32 tiltY = 0;
  quint32 pressure = 0;
  quint32 rotation = 0;
};

