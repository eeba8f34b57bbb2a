/*
 * Turns a sub-window's log calls into CBOR maps for the main window, and turns those maps back
 * into VnLogger and LogLogger calls there. The two log senders go through sendDetached, which does
 * the sending on the application's thread. The handlers take effect once addLoggerManagerListener
 * has entered them in the listener table. Both ends share the key names and the level names from
 * loggerLevel, so a change on one side needs the same change on the other.
 */
#include "logger_listener.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "log_logger.h"
#include "vn_logger.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A missing key and a value that is not a string both come back empty, so the handlers need no
// separate check for a malformed request.
QString requestText(const QCborMap& request, const QString& key) {
  const QCborValue value = request.value(key);
  return value.isString() ? value.toString() : QString();
}

void sendDetached(const QString& method, const QCborMap& request) {
  auto send = [method, request] {
    // Not awaited: a log call never waits for the main window.
    AppWindowManager::share().sendMessageToMain(method, request);
  };
  QCoreApplication* application = QCoreApplication::instance();
  // Without an application object there is no thread to post to, so the message is dropped.
  if (application == nullptr) return;
  if (QThread::currentThread() == application->thread()) {
    send();
  } else {
    // The queued call runs after this function has returned, which is why the lambda holds copies
    // of the method and the request.
    QMetaObject::invokeMethod(application, send, Qt::QueuedConnection);
  }
}

// Walks the enum by number, so raw must stay the lowest value and error the highest, with no gaps
// between them.
std::optional<LogLevel> levelNamed(const QString& name) {
  for (int index = static_cast<int>(LogLevel::raw); index <= static_cast<int>(LogLevel::error);
       ++index) {
    const LogLevel level = static_cast<LogLevel>(index);
    if (loggerLevel(level) == name) return level;
  }
  return std::nullopt;
}

}  // namespace

QString LoggerListener::rawLineFrom(qint64 senderWindowId, const QString& message) {
  // A raw line has no engine number, time or mark of its own, so a sub-window's could pass for
  // any line of the file; the sender's id in front says whose it is.
  if (senderWindowId == 0) return message;
  // Window 3 sending "hi" gives "[window 3] hi".
  return u"[window "_s + QString::number(senderWindowId) + u"] "_s + message;
}

void LoggerListener::sendToMainLogger(LogLevel level, const QString& text,
                                      const std::optional<QString>& stackTrace) {
  // An absent trace travels as the text "null", which the file log's logError treats as no trace.
  sendDetached(methodLoggerMessage(),
               cborMap(u"loggerLevel"_s, loggerLevel(level), u"loggerMessage"_s, text,
                       u"loggerTrace"_s, stackTrace.value_or(u"null"_s)));
}

void LoggerListener::sendToMainLogPathUpdate(const QString& path) {
  sendDetached(methodLoggerPathUpdate(), cborMap(u"loggerPath"_s, path));
}

QCoro::Task<bool> LoggerListener::sendToMainLoggerIsDebug() {
  QCoro::Task<QCborValue> asking = AppWindowManager::share().sendMessageToMain(methodLoggerIsDebug());
  const QCborValue answer = co_await asking;
  co_return answer.isBool() && answer.toBool();
}

void LoggerListener::addLoggerManagerListener() {
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  table.addMethodListener(methodLoggerMessage(), syncWindowMethod(&handleLoggerMessage));
  table.addMethodListener(methodLoggerPathUpdate(), syncWindowMethod(&handleLoggerPathUpdate));
  table.addMethodListener(methodLoggerIsDebug(), syncWindowMethod(&handleLoggerIsDebug));
}

QCborValue LoggerListener::handleLoggerMessage(const QCborMap& request) {
  const LogLevel level =
      levelNamed(requestText(request, u"loggerLevel"_s)).value_or(LogLevel::debug);
  const QString message = requestText(request, u"loggerMessage"_s);
  const QString trace = requestText(request, u"loggerTrace"_s);
  // Without a message the trace alone would be a line nobody asked for.
  if (message.trimmed().isEmpty()) return QCborValue(QCborValue::Null);
  switch (level) {
    case LogLevel::error:
    case LogLevel::trace:
      VnLogger::error(message, trace);
      break;
    case LogLevel::warning:
      VnLogger::warning(message);
      break;
    case LogLevel::debug:
      VnLogger::debug(message);
      break;
    case LogLevel::info:
      VnLogger::info(message);
      break;
    case LogLevel::raw:
      // The id comes from currentWindowMessageSender and not from a field of the request.
      VnLogger::logRaw(rawLineFrom(currentWindowMessageSender(), message));
      break;
  }
  return QCborValue(QCborValue::Null);
}

QCborValue LoggerListener::handleLoggerPathUpdate(const QCborMap& request) {
  const QString path = requestText(request, u"loggerPath"_s);
  LogLogger& logger = LogLogger::instance();
  // A folder elsewhere could be one other users can read or plant files in.
  if (!path.trimmed().isEmpty() && !logger.isInLogFolder(path)) {
    VnLogger::warning(u"[logger_listener] [handleLoggerPathUpdate] refused a log folder outside the app's log folder"_s);
    return QCborValue(QCborValue::Null);
  }
  logger.updateLogPath(path);
  return QCborValue(QCborValue::Null);
}

// The constant agrees with LogLogger, whose flag starts false and whose setter can only clear it.
QCborValue LoggerListener::handleLoggerIsDebug(const QCborMap&) { return QCborValue(false); }
