#pragma once

namespace vn::app {

// Points the account steps at the partner products' models: an account change clears their
// has-ever flags, and the loaded user configuration hands them the server's values.
void installPartnerProductSteps();

}  // namespace vn::app
