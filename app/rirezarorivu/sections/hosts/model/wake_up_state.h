#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include "wake_up_deive_state.h"

// One network of a hardware host: whether it is up, and its address.
struct WakeUpNetworkState {
  static WakeUpNetworkState fromJson(const QCborMap& map);

  bool status = false;
  QString ip;  // "info"."ip"
};

struct WakeUpNetworks {
  static WakeUpNetworks fromJson(const QCborMap& map);

  WakeUpNetworkState cellular;
  WakeUpNetworkState wired;
  WakeUpNetworkState wireless;
};

// A hardware host's last wake-up status: its ports and networks. Kept in the host's run-time
// values under "wakeUpState" until the next successful status read; never saved.
struct WakeUpState {
  static constexpr auto kRuntimeKey = "wakeUpState";
  static WakeUpState fromJson(const QCborMap& map);

  qint64 version = 0;  // above 1: the newer port protocol
  WakeUpDeiveState device;
  WakeUpNetworks networks;
};

Q_DECLARE_METATYPE(WakeUpState)
