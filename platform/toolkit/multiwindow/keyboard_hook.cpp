#include "keyboard_hook.h"

#include <QtCore/QEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include "x11_window_state.h"

namespace vn::toolkit {

namespace {
constexpr int kRetryIntervalMs = 100;
}  // namespace

KeyboardHook& KeyboardHook::of(QWidget& window) {
  if (auto* existing = window.findChild<KeyboardHook*>(QString(), Qt::FindDirectChildrenOnly)) {
    return *existing;
  }
  return *new KeyboardHook(window);
}

KeyboardHook::KeyboardHook(QWidget& window) : QObject(&window), _window(&window) {
  window.installEventFilter(this);
  _retry.setSingleShot(true);
  _retry.setInterval(kRetryIntervalMs);
  connect(&_retry, &QTimer::timeout, this, &KeyboardHook::update);
}

void KeyboardHook::setCanHook(bool on) {
  _canHook = on;
  update();
}

bool KeyboardHook::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
      if (watched == _window) update();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void KeyboardHook::update() {
  if (!_window) return;
  QWindow* native = _window->windowHandle();
  const bool wanted = _canHook && native != nullptr && _window->isVisible() &&
                      !_window->isMinimized() && _window->isActiveWindow();
  if (wanted == _hooked) return;
  if (wanted) {
    _hooked = native->setKeyboardGrabEnabled(true);
    if (!_hooked) _retry.start();
  } else {
    _retry.stop();
    if (native != nullptr) native->setKeyboardGrabEnabled(false);
    _hooked = false;
  }
  // The grab request waits in the output buffer until the next event otherwise.
  x11::flush();
}

}  // namespace vn::toolkit
