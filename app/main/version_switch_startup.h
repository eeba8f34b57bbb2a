#pragma once

namespace vn::app {

// Wires the switch to the classic client and the version closure into the main window: the
// feedback route, the top bar's switch, the sub-window's switch request, the closure messages and
// the narrow frame. Called once at start-up, before the first page.
void installVersionSwitchServices();

}  // namespace vn::app
