#pragma once

#include <functional>

#include "i_logger.h"
#include "log_level.h"

// The console sink that is in place until start-up installs the file log. Every call prints one
// line "- <level> -  <message>"; nothing is stored.
class PrinterLogger final : public ILogger {
 public:
  using Printer = std::function<void(const QString& line)>;

  // Prints to standard error unless a printer is given (tests capture the lines).
  explicit PrinterLogger(Printer printer = {});

  void logInfo(const QString& text) override;
  void logDebug(const QString& text) override;
  void logWarning(const QString& text) override;
  void logError(const QString& text, const std::optional<QString>& error) override;
  void logRaw(const QString& text) override;

  static QString formatLine(LogLevel level, const QString& message);

 private:
  void print(LogLevel level, const QString& message);

  Printer _printer;
};
