#pragma once

namespace vn::app {

// Wires the app lock into the main window: the unlock page of "/unlockApp" and the lock-now
// actions of the shell (is a password set, the set-password dialog, the unlock page). Called once
// at start-up, before the first page.
void installLockAppServices();

}  // namespace vn::app
