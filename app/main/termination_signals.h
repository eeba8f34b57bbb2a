#pragma once

namespace vn::app {

// SIGTERM and SIGINT (session end, service manager, Ctrl+C) end the main window's event loop like
// a quit, so the exit steps still close the stores and the log file. Needs the QApplication.
void quitOnTerminationSignals();

}  // namespace vn::app
