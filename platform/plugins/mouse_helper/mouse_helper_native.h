#pragma once

// The native side of the mouse helper's channel on this platform, in every engine that asks it.
// It tells whether the mouse input now is the local user's ("isLocalMouse": true, since no
// controller's input reaches this desktop here) and keeps the mouse event monitor's state
// ("startMouseEventMonitor", "stopMouseEventMonitor"). The cursor operations of a session are not
// served here and answer not implemented. Each call is told to the "mouse_helper" native tap,
// whose test parts may answer in its place.
namespace vn::plugins::mouse_helper {

inline constexpr char16_t kMouseHelperChannel[] = u"mouse_helper/mouse_event";

// On the engine's thread, after the application object exists.
void install();
void uninstall();

// Whether the mouse event monitor runs in this engine.
bool isMonitoring();

}  // namespace vn::plugins::mouse_helper
