#pragma once

#include <QtCore/QPointF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The app side of the mouse-helper plug-in: each call is forwarded to MouseHelperPlatform and
// waits for its answer. The session's calls (`...Safely`) never throw: a failed call is logged
// and the session goes on with the local pointer as it is.
class MouseHelper {
 public:
  MouseHelper() = delete;

  static QCoro::Task<std::optional<bool>> changeCursorShape(QString cursorData, double scale);
  static QCoro::Task<> setSystemCursor(QString cursorName);
  static QCoro::Task<> setCursorVisibility(bool visible);
  static QCoro::Task<std::optional<bool>> isLocalMouse();
  static QCoro::Task<> lockMouseInWindow(bool lock);
  static QCoro::Task<> moveMouseToCenter(QPointF offset);
  static QCoro::Task<bool> startMouseEventMonitor();
  static QCoro::Task<bool> stopMouseEventMonitor();
  static QCoro::Task<> setCursor();

  // Fire-and-forget forms for the session: a failure becomes a warning line.
  static void setCursorVisibilitySafely(bool visible);
  static void lockMouseInWindowSafely(bool lock);
  static void setSystemCursorSafely(const QString& cursorName);
  static void moveMouseToCenterSafely(QPointF offset);
};
