#pragma once

namespace vn::app {

class MainWindow;

// End-to-end and screen tests drive the main window from outside through a window message of its
// own, registered only when VN_WINDOW_TEST_SEAM is "1" (the window hub's test seam):
// - "testSeamThemeMode" {themeMode: "light"|"dark"|"system"}: the user's choice of the settings,
//   through the window's theme holder; answers whether it was saved.
// - "testSeamHomeDump" {}: the fields of the home view model and the client connect view model
//   as a map {"home": {...}, "clientConnect": {...}}.
// - "testSeamTexts" {}: every label and button text the main window shows, with its place in the
//   window: a list of {text, x, y, w, h}.
// - "testSeamTrayItem" {key}: chooses the notification-area menu's item of that key ("logout",
//   "controlled_records", ...) as a click on it does; answers false when the menu as built holds
//   no such item. A virtual display has no notification area, so its menu never opens there.
class MainWindowTestSeam final {
 public:
  MainWindowTestSeam() = delete;

  static void registerIfEnabled(MainWindow* window);
  // The part that needs only the provider scope: "testSeamHomeDump".
  static void registerHomeDumpIfEnabled();
};

}  // namespace vn::app
