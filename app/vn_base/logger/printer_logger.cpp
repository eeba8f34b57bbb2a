/*
 * Formats each log call as one line and hands it to the given printer or, without one, to standard
 * error.
 */
#include "printer_logger.h"

#include <cstdio>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PrinterLogger::PrinterLogger(Printer printer) : _printer(std::move(printer)) {}

QString PrinterLogger::formatLine(LogLevel level, const QString& message) {
  return u"- "_s + loggerLevel(level) + u" -  "_s + message;
}

void PrinterLogger::print(LogLevel level, const QString& message) {
  const QString line = formatLine(level, message);
  // A given printer returns before the consoleShows filter, so it receives lines of every level.
  if (_printer) {
    _printer(line);
    return;
  }
  if (!VnLogger::consoleShows(level)) return;
  // One fputs per line keeps lines from different threads whole.
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fputs(bytes.constData(), stderr);
}

void PrinterLogger::logInfo(const QString& text) { print(LogLevel::info, text); }
void PrinterLogger::logDebug(const QString& text) { print(LogLevel::debug, text); }
void PrinterLogger::logWarning(const QString& text) { print(LogLevel::warning, text); }
void PrinterLogger::logRaw(const QString& text) { print(LogLevel::raw, text); }

void PrinterLogger::logError(const QString& text, const std::optional<QString>& error) {
  // The error shares the message's line, and an absent one still shows: "save failed" becomes
  // "save failed null".
  print(LogLevel::error, text + u' ' + error.value_or(u"null"_s));
}
