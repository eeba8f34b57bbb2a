#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <atomic>

#include "i_logger.h"

// The log sink of a sub-window engine: a sub-window cannot write the main window's file, so every
// line travels to the main window as a window message and is written there.
class SubLogLogger final : public ILogger {
 public:
  static SubLogLogger& instance();

  void logInfo(const QString& text) override;
  void logDebug(const QString& text) override;
  void logWarning(const QString& text) override;
  void logError(const QString& text, const std::optional<QString>& error) override;
  void logRaw(const QString& text) override;

  // The main window's debug flag, false until it answered.
  bool isDebug() const { return _isDebug; }
  // Asks the main window for its debug flag (once, when start-up installs the sink).
  QCoro::Task<> fetchIsDebug();
  // This engine's log-folder setting changed: the main window moves its file.
  void onLogPathChanged(const QString& path);

 private:
  SubLogLogger() = default;

  std::atomic<bool> _isDebug{false};
};
