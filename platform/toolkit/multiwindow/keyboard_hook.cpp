#include "keyboard_hook.h"

#include <QtCore/QEvent>
#include <QtCore/QSet>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include "x11_window_state.h"

namespace vn::toolkit {

namespace {
constexpr int kRetryIntervalMs = 100;

KeyboardHook::KeyReporter& installedKeyReporter() {
  static KeyboardHook::KeyReporter reporter;
  return reporter;
}

QSet<const QObject*>& hookedNativeWindows() {
  static QSet<const QObject*> windows;
  return windows;
}
}  // namespace

void KeyboardHook::setKeyReporter(KeyReporter reporter) { installedKeyReporter() = std::move(reporter); }

bool KeyboardHook::isHookedWindow(const QObject* window) { return hookedNativeWindows().contains(window); }

bool KeyboardHook::reportKey(const QKeyEvent& event) {
  const KeyReporter& reporter = installedKeyReporter();
  return reporter ? reporter(event) : false;
}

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

KeyboardHook::~KeyboardHook() {
  if (_watchedNative) hookedNativeWindows().remove(_watchedNative.data());
}

void KeyboardHook::setCanHook(bool on) {
  _canHook = on;
  update();
}

bool KeyboardHook::eventFilter(QObject* watched, QEvent* event) {
  if (_hooked && watched == _watchedNative &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    if (reportKey(static_cast<const QKeyEvent&>(*event))) return true;
  }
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
  // Keys reach the native window before any widget, so the hook reads them there.
  if (_hooked && native != _watchedNative) {
    if (_watchedNative) _watchedNative->removeEventFilter(this);
    _watchedNative = native;
    native->installEventFilter(this);
  }
  if (_hooked) {
    hookedNativeWindows().insert(native);
  } else if (native != nullptr) {
    hookedNativeWindows().remove(native);
  }
  // The grab request waits in the output buffer until the next event otherwise.
  x11::flush();
}

}  // namespace vn::toolkit
