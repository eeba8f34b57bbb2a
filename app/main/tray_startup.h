#pragma once

namespace vn::app {

// Puts the tray in place: its services (with the exit's last steps beside main()), the start-up
// and exit hooks, the exit dialog, and the neighbours that tell the tray of sign-in, network,
// language, lock and seamless changes.
void installTrayServices();

}  // namespace vn::app
