#pragma once

namespace vn::app {

class MainWindow;

// End-to-end and screen tests drive the main window from outside through a window message of its
// own, registered only when VN_WINDOW_TEST_SEAM is "1" (the window hub's test seam):
// - "testSeamThemeMode" {themeMode: "light"|"dark"|"system"}: the user's choice of the settings,
//   through the window's theme holder; answers whether it was saved.
class MainWindowTestSeam final {
 public:
  MainWindowTestSeam() = delete;

  static void registerIfEnabled(MainWindow* window);
};

}  // namespace vn::app
