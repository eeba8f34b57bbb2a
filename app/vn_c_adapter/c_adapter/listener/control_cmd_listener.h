#pragma once

#include <QtCore/QByteArray>

#include "base_listener.h"
#include "listener_values.h"

// Events of a remote console plug-in (scope 5).
class ControlCMDListener : public BaseListener {
 public:
  virtual void onPluginConnected() = 0;
  virtual void onPluginDisconnected() = 0;
  virtual void onConsoleClose() = 0;
  virtual void onChangeSize(const SmallRect& windowRect, int attributes) = 0;
  virtual void onChangeScreenBuffer(const QByteArray& buffer) = 0;
  virtual void onChangeCursor(const Coord& size, const Coord& cursorPos, const Coord& maxWindowSize,
                              const SmallRect& windowRect, int attributes) = 0;
};
