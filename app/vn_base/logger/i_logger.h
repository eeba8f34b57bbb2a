#pragma once

#include <QtCore/QString>

#include <optional>

// A log sink. Sinks are called from the engine's thread and, for native callbacks and workers,
// from other threads too, so every sink must be safe to call concurrently.
class ILogger {
 public:
  virtual ~ILogger() = default;

  virtual void logInfo(const QString& text) = 0;
  virtual void logDebug(const QString& text) = 0;
  virtual void logWarning(const QString& text) = 0;
  // `error` is the text form of an error or stack trace; std::nullopt when there is none.
  virtual void logError(const QString& text, const std::optional<QString>& error) = 0;
  // The text unchanged, without time or level.
  virtual void logRaw(const QString& text) = 0;
};
