/*
 * Names the log levels and turns a received index back into a level, checking its range before the
 * cast.
 */
#include "log_level.h"

using namespace Qt::Literals::StringLiterals;

QString loggerLevel(LogLevel level) {
  switch (level) {
    case LogLevel::raw:
      return u"raw"_s;
    case LogLevel::trace:
      return u"trace"_s;
    case LogLevel::info:
      return u"info"_s;
    case LogLevel::debug:
      return u"debug"_s;
    case LogLevel::warning:
      return u"warning"_s;
    case LogLevel::error:
      return u"error"_s;
  }
  // Reached only by a value outside the enum, which a cast can produce.
  return u"info"_s;
}

LogLevel logLevelFromIndex(int index, LogLevel fallback) {
  if (index < static_cast<int>(LogLevel::raw) || index > static_cast<int>(LogLevel::error)) {
    return fallback;
  }
  return static_cast<LogLevel>(index);
}
