#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>

#include <optional>

#include "kvm_cable_new_version.h"

// The port part of a hardware host's wake-up status. Devices of the older protocol report one
// value per known port (HDMI always, the others only when the device has them); newer ones list
// their input and output ports by name, and only the USB and memory-card values are derived from
// the output list.
struct WakeUpDeiveState {
  static WakeUpDeiveState fromJson(const QCborMap& map, bool isNewProtocol);

  bool isNewProtocol = false;
  qint64 hdmiin = 0;
  qint64 hdmiout = 0;
  std::optional<qint64> typeb;
  std::optional<qint64> typec;
  std::optional<qint64> usb1;
  std::optional<qint64> usb2;
  std::optional<qint64> tf;
  QList<KvmCableNewVersion> cables;  // "in" first, then "out"
};
