#pragma once

namespace vn::app {

// Points the account subscriptions, the sign-in view model and the single-point model at the
// account features of this build: the single-point switch, the app lock, the messenger binding
// and the password-free sign-in bridge, with the window layer the single-point check needs.
void installAccountFeatureServices();

}  // namespace vn::app
