#include "window_management.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/qevent.h>
#include <QtGui/QWindow>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include "cbor_frame.h"
#include "multi_window.h"
#include "window_envelope.h"
#include "window_operations.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

WindowManagement& WindowManagement::instance() {
  static WindowManagement* management = new WindowManagement;  // lives as long as the engine
  return *management;
}

void WindowManagement::ensureInitialized(QWidget* window) {
  if (_window == window) return;
  if (_window) _window->removeEventFilter(this);
  _window = window;
  _handle = 0;
  if (_window) _window->installEventFilter(this);
}

bool WindowManagement::setTransparent() {
  if (!_window) return false;
  if (_window->testAttribute(Qt::WA_WState_Created)) {
    return _window->testAttribute(Qt::WA_TranslucentBackground);
  }
  _window->setAttribute(Qt::WA_TranslucentBackground);
  return true;
}

void WindowManagement::setAsFrameless() {
  if (!_window || _window->windowFlags().testFlag(Qt::FramelessWindowHint)) return;
  const bool visible = _window->isVisible();
  _window->setWindowFlag(Qt::FramelessWindowHint, true);
  _window->setWindowFlag(Qt::NoDropShadowWindowHint, true);
  if (visible) _window->show();  // changing the flags hides a shown window
}

void WindowManagement::waitUntilReadyToShow(std::function<void()> ready) {
  if (!_window) {
    if (ready) ready();
    return;
  }
  QPointer<QWidget> window = _window;
  QTimer::singleShot(0, _window, [window, ready = std::move(ready)] {
    if (!window) return;
    window->ensurePolished();
    if (window->layout() != nullptr) window->layout()->activate();
    if (ready) ready();
  });
}

void WindowManagement::setHandle(qint64 nativeHandle) { _handle = nativeHandle; }

qint64 WindowManagement::handle() const {
  if (_handle != 0) return _handle;
  return _window ? qint64(_window->internalWinId()) : 0;
}

bool WindowManagement::actsOnOwnWindow() const {
  return _window && (_handle == 0 || _handle == qint64(_window->internalWinId()));
}

QCoro::Task<> WindowManagement::forward(qint64 nativeHandle, QString operation, bool on) {
  MultiWindow* host = MultiWindow::instance();
  if (host == nullptr) {
    throw MultiWindowError(u"no window host to reach window handle "_s + QString::number(nativeHandle));
  }
  QList<qint64> ids{0};
  ids.append(co_await host->getAllSubWindowIds());
  for (const qint64 id : ids) {
    qint64 handleOfId = 0;
    try {
      const QCborValue handle = co_await host->windowOperation(id, u"nativeHandle"_s, {});
      handleOfId = integerIn(handle).value_or(0);
    } catch (const MultiWindowError&) {
      continue;  // a window that is going or not built cannot be the one
    }
    if (handleOfId == nativeHandle && nativeHandle != 0) {
      co_await host->windowOperation(id, operation, cborMap(u"on"_s, on, u"native"_s, true));
      co_return;
    }
  }
  throw MultiWindowError(u"no window has the handle "_s + QString::number(nativeHandle));
}

namespace {

QCoro::Task<> runLocal(QPointer<QWidget> window, QString operation, bool on = false) {
  if (window) runWindowOperation(*window, operation, cborMap(u"on"_s, on, u"native"_s, true));
  co_return;
}

QCoro::Task<> completed() { co_return; }

}  // namespace

QCoro::Task<> WindowManagement::show() {
  return actsOnOwnWindow() ? runLocal(_window, u"show"_s) : forward(_handle, u"show"_s);
}

QCoro::Task<> WindowManagement::hide() {
  return actsOnOwnWindow() ? runLocal(_window, u"hide"_s) : forward(_handle, u"hide"_s);
}

QCoro::Task<> WindowManagement::minimize() {
  return actsOnOwnWindow() ? runLocal(_window, u"minimize"_s) : forward(_handle, u"minimize"_s);
}

QCoro::Task<> WindowManagement::maximize() {
  return actsOnOwnWindow() ? runLocal(_window, u"maximize"_s) : forward(_handle, u"maximize"_s);
}

QCoro::Task<> WindowManagement::unmaximize() {
  return actsOnOwnWindow() ? runLocal(_window, u"unmaximize"_s)
                           : forward(_handle, u"unmaximize"_s);
}

QCoro::Task<> WindowManagement::restore() {
  return actsOnOwnWindow() ? runLocal(_window, u"restore"_s) : forward(_handle, u"restore"_s);
}

QCoro::Task<> WindowManagement::close() {
  if (!actsOnOwnWindow()) return forward(_handle, u"requestClose"_s);
  if (_closeRequest) {
    const std::function<void()> request = _closeRequest;
    request();
  } else if (_window) {
    _window->close();
  }
  return completed();
}

QCoro::Task<> WindowManagement::setFullScreen(bool on) {
  return actsOnOwnWindow() ? runLocal(_window, u"setFullScreen"_s, on)
                           : forward(_handle, u"setFullScreen"_s, on);
}

QCoro::Task<> WindowManagement::setFullScreenOf(qint64 nativeHandle, bool on) {
  if (_window && nativeHandle == qint64(_window->internalWinId())) {
    return runLocal(_window, u"setFullScreen"_s, on);
  }
  return forward(nativeHandle, u"setFullScreen"_s, on);
}

bool WindowManagement::isMaximized() const { return _window && _window->isMaximized(); }
bool WindowManagement::isMinimized() const { return _window && _window->isMinimized(); }
bool WindowManagement::isFullScreen() const { return _window && _window->isFullScreen(); }
bool WindowManagement::isFocused() const { return _window && _window->isActiveWindow(); }

bool WindowManagement::isDraggable() const {
  return _window && windowIsDraggable(*_window);
}

bool WindowManagement::startDragging() {
  if (!isDraggable() || _window->windowHandle() == nullptr) return false;
  return _window->windowHandle()->startSystemMove();
}

void WindowManagement::addListener(WindowManagementListener* listener) {
  if (listener != nullptr && !_listeners.contains(listener)) _listeners.append(listener);
}

void WindowManagement::removeListener(WindowManagementListener* listener) {
  _listeners.removeAll(listener);
}

void WindowManagement::notify(void (WindowManagementListener::*callback)()) {
  // A listener may remove itself from its callback.
  const QList<WindowManagementListener*> listeners = _listeners;
  for (WindowManagementListener* listener : listeners) {
    if (_listeners.contains(listener)) (listener->*callback)();
  }
}

void WindowManagement::onStateChange(Qt::WindowStates previous) {
  const Qt::WindowStates now = _window->windowState();
  const bool wasMinimized = previous.testFlag(Qt::WindowMinimized);
  const bool wasMaximized = previous.testFlag(Qt::WindowMaximized);
  if (now.testFlag(Qt::WindowMinimized)) {
    if (!wasMinimized) notify(&WindowManagementListener::onWindowMinimize);
    return;
  }
  if (wasMinimized) notify(&WindowManagementListener::onWindowRestore);
  if (now.testFlag(Qt::WindowMaximized) && !wasMaximized) {
    notify(&WindowManagementListener::onWindowMaximize);
  } else if (!now.testFlag(Qt::WindowMaximized) && wasMaximized) {
    notify(&WindowManagementListener::onWindowUnmaximize);
  }
}

bool WindowManagement::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _window) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::WindowStateChange:
      onStateChange(static_cast<QWindowStateChangeEvent*>(event)->oldState());
      break;
    case QEvent::Move:
      notify(&WindowManagementListener::onWindowMove);
      break;
    case QEvent::Resize:
      notify(&WindowManagementListener::onWindowResize);
      break;
    case QEvent::WindowDeactivate:
      notify(&WindowManagementListener::onWindowBlur);
      break;
    case QEvent::WindowActivate:
      notify(&WindowManagementListener::onWindowFocus);
      break;
    case QEvent::Enter:
      notify(&WindowManagementListener::onWindowMouseEntered);
      break;
    case QEvent::Leave:
      notify(&WindowManagementListener::onWindowMouseLeft);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vn::toolkit
