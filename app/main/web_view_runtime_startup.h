#pragma once

namespace vn::app {

// The engine's web-view runtime check and the kit web view's host, installed once per engine at
// start-up; the home page runs the check when its link to the local service comes up.
void installWebViewRuntimeCheck();

}  // namespace vn::app
