#pragma once

// The main window's answers to the window messages of sub-windows, registered once at start-up
// with the main window's handler table.
class AppMainWindowMessageDispatch final {
 public:
  AppMainWindowMessageDispatch() = delete;

  // The app preferences' five handlers and the log's three.
  static void initListener();
};
