/*
 * Sends each log call to one process-wide sink, chosen at the moment of the call. The free
 * functions go through the static methods, and these go through impl(), which falls back to a
 * console printer while nothing is installed. A change of sink therefore affects later calls only;
 * earlier lines are not replayed.
 */
#include "vn_logger.h"

#include <atomic>

#include "printer_logger.h"

namespace {

// Built on first use, so code that logs while other globals are still being initialised finds a
// working sink.
ILogger& consoleSink() {
  static PrinterLogger sink;
  return sink;
}

// Atomic because native callbacks and worker threads log too, possibly while start-up installs
// the file sink.
std::atomic<ILogger*> gInstalledSink{nullptr};
std::atomic<bool> gConsoleVerbose{true};

}  // namespace

ILogger& VnLogger::impl() {
  // Loaded once, so the null test and the result use the same pointer even if setImpl runs in
  // between. Acquire pairs with the release store there: a thread that sees the new pointer also
  // sees the sink fully built.
  ILogger* sink = gInstalledSink.load(std::memory_order_acquire);
  return sink != nullptr ? *sink : consoleSink();
}

void VnLogger::setImpl(ILogger* sink) { gInstalledSink.store(sink, std::memory_order_release); }

bool VnLogger::consoleShows(LogLevel level) {
  switch (level) {
    case LogLevel::warning:
    case LogLevel::error:
    case LogLevel::trace:
      return true;
    case LogLevel::raw:
    case LogLevel::info:
    case LogLevel::debug:
      break;
  }
  // Relaxed order is enough because the flag guards no other data.
  return gConsoleVerbose.load(std::memory_order_relaxed);
}

void VnLogger::setConsoleVerbose(bool verbose) { gConsoleVerbose.store(verbose, std::memory_order_relaxed); }

void VnLogger::info(const QString& text) { impl().logInfo(text); }
void VnLogger::debug(const QString& text) { impl().logDebug(text); }
void VnLogger::warning(const QString& text) { impl().logWarning(text); }
void VnLogger::logRaw(const QString& text) { impl().logRaw(text); }

void VnLogger::error(const QString& text, const std::optional<QString>& stackTrace) {
  impl().logError(text, stackTrace);
}

void VnLogger::error(const QString& text, const std::exception& error) {
  impl().logError(text, QString::fromUtf8(error.what()));
}

void logInfo(const QString& text) { VnLogger::info(text); }
void logDebug(const QString& text) { VnLogger::debug(text); }
void logError(const QString& text, const std::optional<QString>& stackTrace) {
  VnLogger::error(text, stackTrace);
}
