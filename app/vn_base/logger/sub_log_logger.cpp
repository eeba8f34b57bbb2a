/*
 * Forwards each log call to LoggerListener with its level and keeps no line itself; the one piece
 * of state is the debug flag, filled in when the main window answers.
 */
#include "sub_log_logger.h"

#include "logger_listener.h"

SubLogLogger& SubLogLogger::instance() {
  // Never destroyed: native threads may still log while the engine ends.
  static SubLogLogger* logger = new SubLogLogger();
  return *logger;
}

void SubLogLogger::logInfo(const QString& text) { LoggerListener::sendToMainLogger(LogLevel::info, text); }
void SubLogLogger::logDebug(const QString& text) { LoggerListener::sendToMainLogger(LogLevel::debug, text); }
void SubLogLogger::logWarning(const QString& text) {
  LoggerListener::sendToMainLogger(LogLevel::warning, text);
}
void SubLogLogger::logRaw(const QString& text) { LoggerListener::sendToMainLogger(LogLevel::raw, text); }

void SubLogLogger::logError(const QString& text, const std::optional<QString>& error) {
  // An absent error is passed on as it is; sendToMainLogger picks the text that stands for it.
  LoggerListener::sendToMainLogger(LogLevel::error, text, error);
}

QCoro::Task<> SubLogLogger::fetchIsDebug() {
  QCoro::Task<bool> asking = LoggerListener::sendToMainLoggerIsDebug();
  // Until this assignment isDebug keeps its earlier value, false at first.
  _isDebug = co_await asking;
}

void SubLogLogger::onLogPathChanged(const QString& path) { LoggerListener::sendToMainLogPathUpdate(path); }
