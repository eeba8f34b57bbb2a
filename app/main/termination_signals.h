#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace vn::app {

// SIGTERM and SIGINT (session end, service manager, Ctrl+C) end the main window's event loop like
// a quit, so the exit steps still close the stores and the log file. `beforeQuit`, when given, is
// awaited first (the host's session-end notice). Needs the QApplication.
void quitOnTerminationSignals(std::function<QCoro::Task<>()> beforeQuit = {});

}  // namespace vn::app
