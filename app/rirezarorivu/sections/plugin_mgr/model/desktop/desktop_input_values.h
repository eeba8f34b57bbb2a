#pragma once

#include <QtCore/QByteArray>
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

// The state of one game controller: the button mask (bits as the core's gamepad record has
// them), sticks in -32767..32767, triggers in 0..32767. All 0 at creation.
struct LumoGamepadDataValue {
  int btn = 0;
  int lx = 0;
  int ly = 0;
  int rx = 0;
  int ry = 0;
  int lt = 0;
  int rt = 0;

  // "btn=0x0041 lx=0 ly=-32767 rx=0 ry=0 lt=0 rt=32767".
  QString toString() const;
  bool operator==(const LumoGamepadDataValue&) const = default;
};

// One pen event of the tablet plug-in. `x` and `y` start as the window's client-area pixels; the
// view and the send step replace them by local, then remote coordinates.
struct DigiPenData {
  int x = 0;
  int y = 0;
  quint8 inContact = 0;
  quint8 inRange = 0;
  quint8 barrel = 0;
  quint8 inverted = 0;
  quint8 eraser = 0;
  quint8 secondButton = 0;
  quint8 spareFlag = 0;
  qint32 tiltX = 0;
  qint32 tiltY = 0;
  quint32 pressure = 0;
  quint32 rotation = 0;

  // The size of the wire record the tablet bridge sends.
  static constexpr int kWireSize = 31;
  // Reads the wire record (little-endian; bytes 10 and 12..14 are not read). Throws
  // std::out_of_range naming "byteOffset" at the first field that does not fit.
  static DigiPenData fromBytes(const QByteArray& bytes);
};
