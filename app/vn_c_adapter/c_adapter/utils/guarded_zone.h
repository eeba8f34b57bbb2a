#pragma once

#include <QtCore/QString>

#include <functional>

namespace vn::c_adapter {

// The engine's last catch for errors that a message listener lets through. An exception must not
// unwind into the event loop, so port handlers run their listener inside runGuarded(); what
// escapes is handed to the installed handler and the engine keeps running.
using UncaughtErrorHandler = std::function<void(const QString& error)>;

// Installs the engine's handler; an empty handler restores the default (one console line).
void setUncaughtErrorHandler(UncaughtErrorHandler handler);
// Hands `error` to the installed handler.
void reportUncaughtError(const QString& error);
// Runs `body`; any exception it throws goes to reportUncaughtError.
void runGuarded(const std::function<void()>& body);

}  // namespace vn::c_adapter
