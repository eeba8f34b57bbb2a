#pragma once

#include <QtCore/QString>

// The index is part of the log protocol: a sub-window's forwarded line carries it, and the file
// log picks its line mark by it, so members must not be reordered.
enum class LogLevel : int {
  raw = 0,
  trace = 1,
  info = 2,
  debug = 3,
  warning = 4,
  error = 5,
};

// The level's own name ("raw", "trace", "info", "debug", "warning", "error").
QString loggerLevel(LogLevel level);

// The level of a forwarded index; `fallback` when the index is out of range.
LogLevel logLevelFromIndex(int index, LogLevel fallback = LogLevel::info);
