#pragma once

#include <QtCore/QtGlobal>

#include <optional>

class QWidget;

namespace vn::toolkit::x11 {

// True when the engine runs on an X server (xcb platform) it can talk to directly.
bool available();
// Whether a window manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK).
bool windowManagerRunning();
// Writes the full-screen state into _NET_WM_STATE of a mapped window. With a window manager the
// manager owns that property and acts on Qt's request itself, so this only does work without one.
void markFullScreen(QWidget& window, bool on);
// _NET_WM_STATE_SKIP_TASKBAR on or off: asked of the window manager while the window is mapped,
// written into the window's own _NET_WM_STATE while it is not (or no manager runs).
void setSkipTaskbar(QWidget& window, bool on);
// WM_TRANSIENT_FOR of a top-level window; Qt writes it only for dialogs and other transient kinds.
void setTransientFor(QWidget& window, quint64 parent);
// Locks the window's body to width:height above `baseHeight` pixels (WM_NORMAL_HINTS aspect with
// base size (0, baseHeight)); width or height 0 lifts the lock. Kept across Qt's own rewrites of
// the hints (it writes them afresh on every resize and size-limit change).
void setAspectRatio(QWidget& window, int width, int height, int baseHeight);
// Whether the left button of the pointer is down now, asked of the server itself (a window
// manager's move grabs the pointer, so the engine sees no release); none without an X server.
std::optional<bool> leftButtonDown();
// Confines the pointer to a mapped window: an active pointer grab whose events still reach the
// program's widgets as usual (no Qt mouse grab, which would send them all to the window itself).
// False when the server refused it (another client holds the pointer) or there is no X server.
bool confinePointer(QWidget& window);
void releasePointer();
// Makes the output of this engine reach the server before it returns.
void flush();

}  // namespace vn::toolkit::x11
