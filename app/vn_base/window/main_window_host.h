#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <functional>
#include <memory>

#include "app_window_base_model.h"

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
// asked for by a sub-window (mayStartWindow); part of startMainWindowHost, apart for hubs that
// tests run. A window whose engine ends leaves the registry with it, whatever ended it: its
// entries are removed as soon as the hub reports the end, and when it held any (it did not close
// itself, which removes them first: it was killed or crashed) the window-ended handler hears of
// them.
void followWindowIdentity(vn::toolkit::MultiWindowHub& hub);
// What main-window code does about a window that ended holding registry entries: `entries` are
// those it held, already removed. One handler; a later call replaces it, an empty one removes it.
using WindowEndedHandler =
    std::function<void(qint64 windowId, const QList<std::shared_ptr<AppWindowBaseModel>>& entries)>;
void setWindowEndedHandler(WindowEndedHandler handler);
// Whether window `creatorId`, holding the sessions of `creatorKeyCodes` in the main window's
// registry, may have the hub start the window of `startJson`. Session windows are opened by the
// main window, with one exception: a session window opens the split-screen windows of its own
// session, whose start data names it as their main window and whose key code names its host.
bool mayStartWindow(qint64 creatorId, const QStringList& creatorKeyCodes, const QString& startJson);
// The running hub, nullptr before startMainWindowHost succeeded.
vn::toolkit::MultiWindowHub* mainWindowHub();
// Closes the hub and ends the sub-window engines (exit sequence).
void stopMainWindowHost();
