#pragma once

#include <QtCore/QString>

#include "base_listener.h"

// Events of an RDP plug-in (scope 8).
class ControlRdpListener : public BaseListener {
 public:
  // `connectInfo`: JSON with "address", "port", "screen_w" and "screen_h", read by the RDP window.
  virtual void ConnectRdp(const QString& connectInfo) = 0;
  virtual void DisConnectRdp() = 0;
  virtual void InjectSas() = 0;
  virtual void EnableFullScreen() = 0;
  virtual void OnConnectChannel(const QString& addr, bool result) = 0;
};
