#pragma once

#include <QtCore/QString>

#include <exception>
#include <optional>

#include "i_logger.h"
#include "log_level.h"

// The one static log facade of an engine. It neither formats nor stores: each call goes to the
// installed sink. The core bridge and the service link use the same facade as the rest of the app,
// so one installation at start-up reaches every layer.
class VnLogger {
 public:
  VnLogger() = delete;

  static void info(const QString& text);
  static void debug(const QString& text);
  static void warning(const QString& text);
  static void error(const QString& text, const std::optional<QString>& stackTrace = std::nullopt);
  static void error(const QString& text, const std::exception& error);
  static void logRaw(const QString& text);

  // The installed sink; a PrinterLogger until something else is installed.
  static ILogger& impl();
  // Installs `sink` (not owned; it must outlive its installation). nullptr puts the console sink
  // back. Start-up is the only caller outside tests.
  static void setImpl(ILogger* sink);

  // Whether the console echoes lines of `level`. Warnings and errors (with their traces) always;
  // info, raw and debug lines only while verbose, which a process is until it says otherwise: the
  // program makes its console quiet unless started with --verbose.
  static bool consoleShows(LogLevel level);
  static void setConsoleVerbose(bool verbose);
};

// Plain-function shortcuts, for code that wants a callback (the HTTP client's print hook, say).
void logInfo(const QString& text);
void logDebug(const QString& text);
void logError(const QString& text, const std::optional<QString>& stackTrace = std::nullopt);
