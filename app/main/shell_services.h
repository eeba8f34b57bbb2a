#pragma once

namespace vn::app {

// Points the hooks of the index page, the tab change and the account subscriptions at the parts
// of this build that serve them; the others stay empty until their owners land.
void installShellServices();

}  // namespace vn::app
