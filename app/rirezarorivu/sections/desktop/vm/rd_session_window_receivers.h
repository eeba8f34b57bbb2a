#pragma once

#include <memory>

class RemoteDesktopVM;

// The session engine's one receiver of the main window's "AppWindowNotifyNetWorkChanged" and
// "AppWindowNotifyUpdateServiceSub": a window message has one handler per engine, so the
// receiver passes each message to every remote-desktop view model of the window that is still
// alive and not disposed. View models are held weakly.
class RdSessionWindowReceivers final {
 public:
  RdSessionWindowReceivers() = delete;

  // Registers the receivers (again, replacing any earlier handler of those names) and adds the
  // view model to the ones they reach.
  static void attach(const std::shared_ptr<RemoteDesktopVM>& viewModel);
  // The view models the next message reaches.
  static int liveCount();
};
