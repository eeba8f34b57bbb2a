#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "log_level.h"

// Both ends of the window messages that carry a sub-window's log to the main window: the senders
// a sub-window uses and the handlers the main window registers. The handlers write through the
// main window's own facade, so forwarded lines carry the main window's engine number.
class LoggerListener final {
 public:
  LoggerListener() = delete;

  static QString methodLoggerMessage() { return QStringLiteral("methodLoggerMessage"); }
  static QString methodLoggerPathUpdate() { return QStringLiteral("methodLoggerPathUpdate"); }
  static QString methodLoggerIsDebug() { return QStringLiteral("methodLoggerIsDebug"); }

  // Sub-window side; nothing is awaited except the debug flag. Safe from any thread: a call off
  // the engine's thread is handed to it.
  static void sendToMainLogger(LogLevel level, const QString& text,
                               const std::optional<QString>& stackTrace = std::nullopt);
  static void sendToMainLogPathUpdate(const QString& path);
  static QCoro::Task<bool> sendToMainLoggerIsDebug();

  // Main window: registers the three handlers with the main window's handler table.
  static void addLoggerManagerListener();

  // The handlers. A level text that names no level writes a debug line (console only); a missing
  // or blank message writes nothing.
  static QCborValue handleLoggerMessage(const QCborMap& request);
  static QCborValue handleLoggerPathUpdate(const QCborMap& request);
  static QCborValue handleLoggerIsDebug(const QCborMap& request);

  // The file line of a raw message from window `senderWindowId`: a sub-window's is led by
  // "[window <id>] "; the main engine's own (window 0) stays as it is.
  static QString rawLineFrom(qint64 senderWindowId, const QString& message);
};
