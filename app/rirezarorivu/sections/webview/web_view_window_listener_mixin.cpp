#include "web_view_window_listener_mixin.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindowStateChangeEvent>
#include <QtWidgets/QWidget>

#include "bool_value_notifier.h"
#include "global.h"
#include "time_source.h"
#include "web/web_view_controller.h"
#include "web_view_command_manager.h"

// Turns the watched widget's show and hide, and its window's state, activation and close, into
// the mixin's callbacks.
class WebViewWindowListenerMixin::Watcher final : public QObject {
 public:
  Watcher(WebViewWindowListenerMixin* owner, QWidget* child) : _owner(owner), _child(child) {
    child->installEventFilter(this);
    if (QWidget* window = child->window(); window != child) {
      _window = window;
      window->installEventFilter(this);
    }
  }
  ~Watcher() override {
    if (_child) _child->removeEventFilter(this);
    if (_window) _window->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == _child) {
      if (event->type() == QEvent::Show) _owner->onVisibilityChanged(1.0);
      if (event->type() == QEvent::Hide) _owner->onVisibilityChanged(0.0);
      if (event->type() == QEvent::ParentChange && _child && _child->window() != _window) {
        if (_window) _window->removeEventFilter(this);
        _window = _child->window();
        if (_window) _window->installEventFilter(this);
      }
    }
    if (watched == _window || (watched == _child && _child && _child->isWindow())) {
      QWidget* window = qobject_cast<QWidget*>(watched);
      switch (event->type()) {
        case QEvent::WindowStateChange: {
          const auto* change = static_cast<QWindowStateChangeEvent*>(event);
          const bool minimized = window->windowState() & Qt::WindowMinimized;
          const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
          if (minimized && !wasMinimized) _owner->onWindowEvent(WebViewWindowEvent::minimize);
          if (!minimized && wasMinimized) _owner->onWindowEvent(WebViewWindowEvent::restore);
          if ((window->windowState() & Qt::WindowMaximized) && !(change->oldState() & Qt::WindowMaximized)) {
            _owner->onWindowEvent(WebViewWindowEvent::maximize);
          }
          break;
        }
        case QEvent::WindowActivate:
          _owner->onWindowEvent(WebViewWindowEvent::focus);
          break;
        case QEvent::WindowDeactivate:
          _owner->onWindowEvent(WebViewWindowEvent::blur);
          break;
        case QEvent::Close:
          _owner->onWindowEvent(WebViewWindowEvent::close);
          break;
        case QEvent::Move:
          _owner->onWindowEvent(WebViewWindowEvent::move);
          break;
        case QEvent::Resize:
          _owner->onWindowEvent(WebViewWindowEvent::resize);
          break;
        default:
          break;
      }
    }
    return false;
  }

 private:
  WebViewWindowListenerMixin* _owner;
  QPointer<QWidget> _child;
  QPointer<QWidget> _window;
};

WebViewWindowListenerMixin::WebViewWindowListenerMixin() = default;

WebViewWindowListenerMixin::~WebViewWindowListenerMixin() { disposeWindowListener(); }

void WebViewWindowListenerMixin::startWindowListener() {
  _disposed = false;
  QObject::disconnect(_exitConnection);
  _exitConnection = QObject::connect(&Global::isExitApp(), &BoolValueNotifier::changed, [this](bool exiting) {
    if (!exiting || _disposed) return;
    suspend(true);
    // After the frame: never inside the flag's own notification.
    QTimer::singleShot(0, [this, alive = std::weak_ptr<bool>(_alive)] {
      if (!alive.expired() && !_disposed && listenerMounted()) listenerDisposeAfterExit();
    });
  });
  QObject::disconnect(_lifecycleConnection);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    _lifecycleConnection = QObject::connect(app, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
      if (_disposed) return;
      if (state == Qt::ApplicationActive) onAppLifecycleChanged(WebViewAppLifecycle::resumed);
      if (state == Qt::ApplicationSuspended) onAppLifecycleChanged(WebViewAppLifecycle::paused);
      if (state == Qt::ApplicationInactive) onAppLifecycleChanged(WebViewAppLifecycle::inactive);
      if (state == Qt::ApplicationHidden) onAppLifecycleChanged(WebViewAppLifecycle::hidden);
    });
  }
}

void WebViewWindowListenerMixin::disposeWindowListener() {
  _disposed = true;
  _suspendTimer.reset();
  QObject::disconnect(_exitConnection);
  QObject::disconnect(_lifecycleConnection);
  _watcher.reset();
}

void WebViewWindowListenerMixin::suspend(bool immediate) {
  _suspendTimer.reset();
  if (immediate) {
    if (const std::shared_ptr<WebViewController> controller = listenerController()) controller->suspend();
    updateCommandManagerState(true, std::nullopt);
    return;
  }
  _suspendTimer = vn::toolkit::singleShot(kSuspendDelayMs, [this] {
    if (listenerIsVisible()) return;
    if (const std::shared_ptr<WebViewController> controller = listenerController()) controller->suspend();
    updateCommandManagerState(true, std::nullopt);
  });
}

void WebViewWindowListenerMixin::resume() {
  _suspendTimer.reset();
  if (!listenerMounted() || _disposed || !listenerIsVisible()) return;
  if (const std::shared_ptr<WebViewController> controller = listenerController()) {
    try {
      controller->resume();
    } catch (const std::exception&) {
      return;
    }
  }
  try {
    updateCommandManagerState(false, std::nullopt);
  } catch (const std::exception&) {
    // The report is best effort.
  }
}

void WebViewWindowListenerMixin::buildWebViewWithVisibilityDetector(QWidget* child, const QString& key) {
  Q_UNUSED(key);
  _watcher.reset();
  if (child != nullptr) _watcher = std::make_unique<Watcher>(this, child);
}

void WebViewWindowListenerMixin::onVisibilityChanged(double visibleFraction) {
  if (!listenerMounted() || _disposed) return;
  const bool visible = visibleFraction > 0;
  try {
    listenerSetVisible(visible);
  } catch (const std::exception&) {
    return;
  }
  if (visible) {
    _suspendTimer.reset();
    if (const std::shared_ptr<WebViewController> controller = listenerController()) controller->resume();
    updateCommandManagerState(false, true);
  } else {
    suspend();
    updateCommandManagerState(std::nullopt, false);
  }
}

void WebViewWindowListenerMixin::onWindowEvent(WebViewWindowEvent event) {
  switch (event) {
    case WebViewWindowEvent::minimize:
      suspend();
      break;
    case WebViewWindowEvent::focus:
    case WebViewWindowEvent::restore:
      resume();
      break;
    case WebViewWindowEvent::close:
      suspend(true);
      break;
    default:
      break;
  }
}

void WebViewWindowListenerMixin::onAppLifecycleChanged(WebViewAppLifecycle state) {
  if (state == WebViewAppLifecycle::paused) suspend();
  if (state == WebViewAppLifecycle::resumed) resume();
}

void WebViewWindowListenerMixin::updateCommandManagerState(std::optional<bool> isSuspended, std::optional<bool> isVisible) {
  const QString id = listenerWebviewId();
  if (id.isEmpty()) return;
  WebViewCommandManager::instance().updateWebViewState(id, std::nullopt, isVisible, isSuspended);
}
