#pragma once

#include <QtCore/QString>

#include "base_listener.h"

// Events of an SSH plug-in (scope 4).
class ControlSSHListener : public BaseListener {
 public:
  virtual void onPluginConnected(const QString& address) = 0;
  virtual void onPluginDisconnected() = 0;
  virtual void onNotifyEvent(int errorCode, const QString& errorMsg) = 0;
};
