#pragma once

// The native sides of the "mouse_helper/mouse_event" and "mouse_capture" channels on this
// platform, over Qt, in every engine that calls them. The pointer helper tells whether the mouse
// input now is the local user's ("isLocalMouse": false when the last pointer event came from the
// X server's test device, through which a controller's input is injected), keeps the mouse event monitor's state, sets the cursor of the process's windows by
// kind or from the remote cursor's image (an image it cannot decode gives the arrow), hides and
// shows it, confines the pointer to the active window and puts it at that window's centre. The
// capture follows a drag from the global pointer and the process's windows. Every call is told to
// the "mouse_helper" native tap as {"channel", "method", "arguments"}, and the tap may answer in the
// side's place (tests and vn-mousehelper-ctl script answers so).
namespace vn::plugins::mouse_helper {

inline constexpr char16_t kMouseHelperChannel[] = u"mouse_helper/mouse_event";
inline constexpr char16_t kMouseCaptureChannel[] = u"mouse_capture";

// On the GUI thread, after the application object exists.
void install();
void uninstall();

// Whether the mouse event monitor runs in this engine.
bool isMonitoring();

}  // namespace vn::plugins::mouse_helper
