#pragma once

namespace vn::app {

// The main window's part of the connected-controllers list: the home page's status bar (built
// over HomeData's list), the channel manager's kill callback for one client's connections, and
// the service's "control in progress" flag after each change of the sub-window registry. Once
// per main window, before the home page is built.
void installCtrlStatusBar();

}  // namespace vn::app
