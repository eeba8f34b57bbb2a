/*
 * Turns each logger call into one window message that carries a level name, the text and a trace,
 * all as strings. The public methods differ just in the level and trace they hand to send.
 */
#include "sub_window_log_sink.h"

#include "app_window_manager.h"

using namespace Qt::Literals::StringLiterals;

void SubWindowLogSink::send(const QString& level, const QString& text, const QString& trace) {
  AppWindowManager::share().sendMessageToMain(
      u"methodLoggerMessage"_s,
      cborMap(u"loggerLevel"_s, level, u"loggerMessage"_s, text, u"loggerTrace"_s, trace));
}

void SubWindowLogSink::logInfo(const QString& text) { send(u"info"_s, text, u"null"_s); }
void SubWindowLogSink::logDebug(const QString& text) { send(u"debug"_s, text, u"null"_s); }
void SubWindowLogSink::logWarning(const QString& text) { send(u"warning"_s, text, u"null"_s); }
void SubWindowLogSink::logRaw(const QString& text) { send(u"raw"_s, text, u"null"_s); }
// An absent error travels as the text "null", like the trace of the other levels; an empty error
// stays an empty string.
void SubWindowLogSink::logError(const QString& text, const std::optional<QString>& error) {
  send(u"error"_s, text, error.value_or(u"null"_s));
}
