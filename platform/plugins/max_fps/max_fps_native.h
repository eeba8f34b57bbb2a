#pragma once

// The native side of the "max_fps" channel on this platform: "getMaxFps" answers the highest
// refresh rate of the connected screens, rounded to a whole number; nothing when no screen
// reports one.
namespace vn::plugins::max_fps {

// On the GUI thread, after the application object exists.
void install();
void uninstall();

}  // namespace vn::plugins::max_fps
