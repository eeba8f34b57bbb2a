#pragma once

#include <QtCore/QPointF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// What MouseHelper forwards to: the engine's one implementation of the mouse helper's operations
// (cursor shape and visibility, the local-mouse test, locking the pointer in the window, moving
// it to the window centre, the mouse event monitor). An operation whose native side answers
// nothing completes with its default; a failed call throws (PlatformException,
// MissingPluginException).
class MouseHelperPlatform {
 public:
  MouseHelperPlatform() = default;
  virtual ~MouseHelperPlatform();

  // Created on first use: a MethodChannelMouseHelper on the channel "mouse_helper/mouse_event".
  static MouseHelperPlatform& instance();
  // Replaces the engine's implementation; nullptr goes back to the channel.
  static void setInstance(std::shared_ptr<MouseHelperPlatform> platform);

  // None when the native side answered nothing.
  virtual QCoro::Task<std::optional<bool>> changeCursorShape(QString cursorData, double scale) = 0;
  virtual QCoro::Task<> setSystemCursor(QString cursorName) = 0;
  virtual QCoro::Task<> setCursorVisibility(bool visible) = 0;
  virtual QCoro::Task<std::optional<bool>> isLocalMouse() = 0;
  virtual QCoro::Task<> lockMouseInWindow(bool lock) = 0;
  virtual QCoro::Task<> moveMouseToCenter(QPointF offset) = 0;
  virtual QCoro::Task<bool> startMouseEventMonitor() = 0;
  virtual QCoro::Task<bool> stopMouseEventMonitor() = 0;
  virtual QCoro::Task<> setCursor() = 0;
};
