#pragma once

namespace vn::app {

// Loads the modules VN_TEST_MODULES names (absolute paths separated by ':'), before the native
// sides are installed: the demo stack and the tests attach their test parts (call logs, control
// sockets) to those sides this way, so the program itself carries none. Without the variable
// nothing is loaded; a module that does not load is reported on the console and skipped.
void loadTestModules();

}  // namespace vn::app
