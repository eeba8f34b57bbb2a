#pragma once

#include <QtCore/QString>

#include <functional>

namespace vn::home {

// A line on the console (the debug output), not in the log file: the home page's guards print
// their refusals there. Tests install a sink; an empty one puts the console back.
void consolePrint(const QString& line);
void setConsoleSink(std::function<void(const QString&)> sink);

}  // namespace vn::home
