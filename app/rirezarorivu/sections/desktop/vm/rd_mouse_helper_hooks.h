#pragma once

#include <functional>

// The mouse-helper plug-in's operations that mouse forwarding uses: putting the local pointer back
// to the window's centre in remote-mouse mode and showing or hiding the local pointer. An empty
// member is the mouse helper itself; tests put recorders in.
struct RdMouseHelperHooks {
  static RdMouseHelperHooks& instance();

  std::function<void(double dx, double dy)> moveMouseToCenter;
  std::function<void(bool show)> setShowLocalMouse;
};
