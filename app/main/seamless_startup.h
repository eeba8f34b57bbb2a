#pragma once

namespace vn::app {

// Puts the main window's seamless bookkeeping behind the screens and events that ask for it:
// the application list's start limit and desktop shortcuts, and the account's shortcuts hidden
// at sign-out and restored at sign-in.
void installSeamlessServices();

}  // namespace vn::app
