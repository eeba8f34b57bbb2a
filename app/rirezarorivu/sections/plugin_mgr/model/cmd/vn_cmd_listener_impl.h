#pragma once

#include <memory>

#include "control_cmd_listener.h"

// The console plug-in's event listener: forwards each event to the console view model, held
// weakly; dropped when no view model lives.
class VNCMDListenerImpl final : public ControlCMDListener {
 public:
  void setTarget(const std::shared_ptr<ControlCMDListener>& target) { _target = target; }

  void onPluginConnected() override;
  void onPluginDisconnected() override;
  void onConsoleClose() override;
  void onChangeSize(const SmallRect& windowRect, int attributes) override;
  void onChangeScreenBuffer(const QByteArray& buffer) override;
  void onChangeCursor(const Coord& size, const Coord& cursorPos, const Coord& maxWindowSize,
                      const SmallRect& windowRect, int attributes) override;

 private:
  std::weak_ptr<ControlCMDListener> _target;
};
