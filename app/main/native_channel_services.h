#pragma once

class QWidget;

namespace vn::app {

// The main window's parts of the runner's channels and of the fast-control start: the window, the
// exit sequence, this build's version. Installed once the main window exists.
void installNativeChannelServices(QWidget* mainWindow);

}  // namespace vn::app
