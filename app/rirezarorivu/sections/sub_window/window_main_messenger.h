#pragma once

#include "i_main_window_messenger.h"

// The preference forms' way to the main window: the engine's window-messaging facade. Installed by
// a sub-window engine's start-up (the main window's preference calls go straight to the box).
class WindowMainMessenger final : public IMainWindowMessenger {
 public:
  bool isSubWindow() const override;
  QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap request) override;
};
