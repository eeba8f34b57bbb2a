#pragma once

class W8DeviceManager;

namespace vn::app {

// The KVM box's detection of the main window, from the start to the window's exit: a box plugged
// in before the home page was ever shown (the app opened on the sign-in or device page) is found
// all the same, and a rebuild of the home page (a live look switch) does not hide the box's
// windows.
class W8BoxStartup final {
 public:
  // Makes the manager, starts its detection and stops it when the main window exits; a second
  // call does nothing.
  static void start();
  // Drops the manager (the start's end, a test's tear-down).
  static void finish();
  // The running manager; none before start and after finish.
  static W8DeviceManager* manager();
};

}  // namespace vn::app
