#pragma once

// The native side of the desktop-drag event channel on this platform: it tells the app when files
// are being dragged anywhere on the desktop, as {"event": 1, "scaleFactor"} at the start of such a
// drag and {"event": 0, "scaleFactor"} at its end, to the one listener of the channel. It can be
// switched off (nothing is posted, no drag is watched) and on again. On X11 it watches the
// desktop itself (file_drag_x11.h); the stand-in's control socket reports drags too. Each call
// and each posted event is told to the "file_drag" native tap.
namespace vn::plugins::file_drag {

inline constexpr char16_t kFileDragChannel[] = u"com.pexa.file_drag_event_channel";

// On the GUI thread, after the application object exists.
void install();
void uninstall();

// On by default; off drops a drag under way without an end event.
void setEnabled(bool enabled);
bool isEnabled();
// Whether the app listens to the channel now.
bool isListened();

// What a drag source reports, on the GUI thread: true when a drag carrying files starts, false
// when it ends. A start while one is under way and an end without one are dropped.
void reportDrag(bool dragging, double scaleFactor = 1.0);

}  // namespace vn::plugins::file_drag
