#pragma once

#include "i_logger.h"

// The log sink of a sub-window engine: every line goes to the main window's log as the window
// message "methodLoggerMessage", not awaited.
class SubWindowLogSink final : public ILogger {
 public:
  void logInfo(const QString& text) override;
  void logDebug(const QString& text) override;
  void logWarning(const QString& text) override;
  void logError(const QString& text, const std::optional<QString>& error) override;
  void logRaw(const QString& text) override;

 private:
  void send(const QString& level, const QString& text, const QString& trace);
};
