#pragma once

#include <QtCore/QStringList>

#include <optional>

// The native side of the "shell_helper" channel on this platform, as far as the app's callers
// need it: "checkSign" {"filename"} answers the scripted bool (true until scripted; none answers
// null). Other methods answer "not implemented". Every call is noted.
namespace vn::plugins::shell_helper {

void install();
void uninstall();
void setCheckSignAnswer(std::optional<bool> answer);
// "method <arguments as JSON>" of each call received, oldest first.
QStringList calls();
void clearCalls();

}  // namespace vn::plugins::shell_helper
