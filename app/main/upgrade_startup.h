#pragma once

namespace vn::app {

// Wires the app's own update into the main window: the update screens and dialogs, and every
// caller of the update view model (sign-in, account switch, tray, rail, version closure).
// Called once at start-up, before the first page.
void installUpgradeServices();

}  // namespace vn::app
