#include "mouse_helper.h"

#include <exception>

#include "mouse_helper_platform.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the call to its end and logs its failure; the caller does not wait.
void runSafely(const QString& method, QCoro::Task<> call) {
  [](QString name, QCoro::Task<> running) -> QCoro::Task<> {
    try {
      co_await std::move(running);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[mouse_helper] ["_s + name + u"] failed: "_s + QString::fromUtf8(error.what()));
    } catch (...) {
      VnLogger::warning(u"[mouse_helper] ["_s + name + u"] failed"_s);
    }
  }(method, std::move(call));
}

}  // namespace

QCoro::Task<std::optional<bool>> MouseHelper::changeCursorShape(QString cursorData, double scale) {
  auto call = MouseHelperPlatform::instance().changeCursorShape(std::move(cursorData), scale);
  const std::optional<bool> answer = co_await std::move(call);
  co_return answer;
}

QCoro::Task<> MouseHelper::setSystemCursor(QString cursorName) {
  auto call = MouseHelperPlatform::instance().setSystemCursor(std::move(cursorName));
  co_await std::move(call);
}

QCoro::Task<> MouseHelper::setCursorVisibility(bool visible) {
  auto call = MouseHelperPlatform::instance().setCursorVisibility(visible);
  co_await std::move(call);
}

QCoro::Task<std::optional<bool>> MouseHelper::isLocalMouse() {
  auto call = MouseHelperPlatform::instance().isLocalMouse();
  const std::optional<bool> answer = co_await std::move(call);
  co_return answer;
}

QCoro::Task<> MouseHelper::lockMouseInWindow(bool lock) {
  auto call = MouseHelperPlatform::instance().lockMouseInWindow(lock);
  co_await std::move(call);
}

QCoro::Task<> MouseHelper::moveMouseToCenter(QPointF offset) {
  auto call = MouseHelperPlatform::instance().moveMouseToCenter(offset);
  co_await std::move(call);
}

QCoro::Task<bool> MouseHelper::startMouseEventMonitor() {
  auto call = MouseHelperPlatform::instance().startMouseEventMonitor();
  const bool answer = co_await std::move(call);
  co_return answer;
}

QCoro::Task<bool> MouseHelper::stopMouseEventMonitor() {
  auto call = MouseHelperPlatform::instance().stopMouseEventMonitor();
  const bool answer = co_await std::move(call);
  co_return answer;
}

QCoro::Task<> MouseHelper::setCursor() {
  auto call = MouseHelperPlatform::instance().setCursor();
  co_await std::move(call);
}

void MouseHelper::setCursorVisibilitySafely(bool visible) {
  runSafely(u"setCursorVisibility"_s, setCursorVisibility(visible));
}

void MouseHelper::lockMouseInWindowSafely(bool lock) { runSafely(u"lockMouseInWindow"_s, lockMouseInWindow(lock)); }

void MouseHelper::setSystemCursorSafely(const QString& cursorName) {
  runSafely(u"setSystemCursor"_s, setSystemCursor(cursorName));
}

void MouseHelper::moveMouseToCenterSafely(QPointF offset) {
  runSafely(u"moveMouseToCenter"_s, moveMouseToCenter(offset));
}
