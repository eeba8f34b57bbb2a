#pragma once

#include "mouse_helper_platform.h"

// The default MouseHelperPlatform: each operation is a call on the channel
// "mouse_helper/mouse_event" with the standard codec.
class MethodChannelMouseHelper final : public MouseHelperPlatform {
 public:
  static constexpr char16_t kChannel[] = u"mouse_helper/mouse_event";

  QCoro::Task<std::optional<bool>> changeCursorShape(QString cursorData, double scale) override;
  QCoro::Task<> setSystemCursor(QString cursorName) override;
  QCoro::Task<> setCursorVisibility(bool visible) override;
  QCoro::Task<std::optional<bool>> isLocalMouse() override;
  QCoro::Task<> lockMouseInWindow(bool lock) override;
  QCoro::Task<> moveMouseToCenter(QPointF offset) override;
  QCoro::Task<bool> startMouseEventMonitor() override;
  QCoro::Task<bool> stopMouseEventMonitor() override;
  QCoro::Task<> setCursor() override;
};
