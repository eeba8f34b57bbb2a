#pragma once

namespace vn::app {

// Points the account events' history load and the main window's "fastcodeCtrlHistory" handler at
// the home page's fast-code history.
void installHomeHistoryServices();

}  // namespace vn::app
