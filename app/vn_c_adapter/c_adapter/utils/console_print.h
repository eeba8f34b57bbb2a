#pragma once

#include <QtCore/QString>

#include <functional>

namespace vn::c_adapter {

// Console lines of the core bridge: diagnostics for a developer, never written to the log file.
// They go to standard error unless a printer is installed (tests and tools capture them).
using ConsolePrinter = std::function<void(const QString& line)>;

// Installs `printer` for the whole process; an empty printer puts standard error back.
void setConsolePrinter(ConsolePrinter printer);
// Prints one line as it is.
void consolePrint(const QString& line);

// The local date and time as "yyyy-MM-dd HH:mm:ss.ffffff" (six fractional digits).
QString consoleTimestamp();

// `debugPrint`: one line "[<thread name>][Lumo][<local time>] <value>". The thread name is the
// current QThread's object name; "main" on the application thread when it has none.
void debugPrint(const QString& value);

}  // namespace vn::c_adapter
