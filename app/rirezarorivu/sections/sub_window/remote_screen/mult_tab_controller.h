#pragma once

// The engine's count of session tabs, which the feature manager reads before it shuts down: it
// shuts down only when no tab is left.
class MultTabController final {
 public:
  static MultTabController& instance();

  int tabCount = 0;
  bool tabRemoved = false;
  // Set by the connector layer when it disconnects a tab's feature.
  bool tabDisconnected = false;

  void add() { ++tabCount; }
  void remove() {
    tabRemoved = true;
    --tabCount;
  }
  void clear() {
    tabCount = 0;
    tabRemoved = false;
    tabDisconnected = false;
  }
  // A disconnect noted before the tab was removed already counts as that tab gone.
  bool withOutTab() const {
    const int n = (tabRemoved || !tabDisconnected) ? tabCount : tabCount - 1;
    return n < 1;
  }

 private:
  MultTabController() = default;
};

// Where the restored window goes when a drag leaves full screen, in physical pixels of the
// full-screen window.
struct ExitFullScreenCustomPositionParams {
  int top = 0;
  int left = 0;
  int right = 0;
  int marginRight = 0;
  bool toMaximize = false;
};
