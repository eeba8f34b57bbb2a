#pragma once

#include <QtCore/QString>

#include <exception>

namespace vn::tool {

// What a caught exception says, for log lines: what() of a std::exception, else "unknown error".
QString exceptionText(const std::exception_ptr& error);

}  // namespace vn::tool
