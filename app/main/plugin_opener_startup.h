#pragma once

namespace vn::app {

// Points the session-window opener at this engine's owners: the signed-in account, the local
// partner-ID list, the local service's sign-in record and the feature manager, and session windows'
// feature events at the feature manager's callbacks. Each engine (the
// main window and every sub-window) installs it once at its start.
void installPluginOpenerServices();

}  // namespace vn::app
