#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace vn::toolkit {
class MultiWindowHub;
}

// What the main window's start-up calls once to host sub-windows: opens the window hub in the
// runtime folder, makes it the engine's multi-window interface, follows `mainWindow` (window 0,
// attached windows, placement "window"), makes `mainWindow` the window of the engine's window
// management and runs AppWindowManager::init with `registerHandlers`.
// False, with `error`, when the hub cannot listen; the main window then runs without sub-windows.
bool startMainWindowHost(QWidget* mainWindow, const std::function<void()>& registerHandlers,
                         QString* error = nullptr);
// Keeps WindowIdentity in step with the windows `hub` starts and ends, and refuses session windows
// asked for by a sub-window; part of startMainWindowHost, apart for hubs that tests run.
void followWindowIdentity(vn::toolkit::MultiWindowHub& hub);
// The running hub, nullptr before startMainWindowHost succeeded.
vn::toolkit::MultiWindowHub* mainWindowHub();
// Closes the hub and ends the sub-window engines (exit sequence).
void stopMainWindowHost();
