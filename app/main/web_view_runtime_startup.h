#pragma once

namespace vn::app {

// The engine's web-view runtime check, installed once per engine at start-up; the home page runs
// it when its link to the local service comes up.
void installWebViewRuntimeCheck();

}  // namespace vn::app
