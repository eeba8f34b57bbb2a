#include "base_state.h"

#include <QtCore/QTimer>

#include "localization_scope.h"
#include "navigator_notifier.h"
#include "provider_scope.h"
#include "rire_dedodir_webview.h"
#include "time_source.h"
#include "web/web_view_controller.h"
#include "web_view_command_manager.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct NavigatorOverride {
  bool set = false;
  NavigatorNotifier* navigator = nullptr;
  bool present = true;
};

NavigatorOverride& navigatorOverride() {
  static NavigatorOverride value;
  return value;
}

}  // namespace

BaseState::BaseState(QString webViewId, QObject* parent) : QObject(parent), _webViewId(std::move(webViewId)) {}

BaseState::~BaseState() {
  end();
  delete _empty.data();
}

void BaseState::start(bool visible) {
  if (_started) return;
  _started = true;
  _visible = visible;
  startWindowListener();
  // The engine's text scope, which the locale controller switches: reading the controller here
  // would make one, and with it a scope of its own.
  if (LocalizationScope* scope = LocalizationScope::current()) {
    _languageConnection = connect(scope, &LocalizationScope::localizationsChanged, this, [this] { updateLanguage(); });
  }
  if (_webViewId.isEmpty()) return;
  WebViewCommandManager::instance().registerWebView(_webViewId, _controller, visible);
  _registered = true;
}

void BaseState::end() {
  if (_registered) {
    WebViewCommandManager::instance().unregisterWebView(_webViewId);
    _registered = false;
  }
  disposeWebview();
  disconnect(_languageConnection);
  disconnect(_navigatorConnection);
  disposeWindowListener();
  _started = false;
}

void BaseState::setController(std::shared_ptr<WebViewController> controller) {
  _controller = std::move(controller);
  if (_registered) WebViewCommandManager::instance().updateWebViewState(_webViewId, _controller);
}

void BaseState::setWebview(QWidget* webview) {
  _webview = webview;
  if (webview != nullptr) buildWebViewWithVisibilityDetector(webview, _webViewId);
}

void BaseState::disposeWebview() {
  if (!_webview) return;
  QWidget* view = _webview;
  _webview.clear();
  buildWebViewWithVisibilityDetector(nullptr);
  if (auto* platform = qobject_cast<IWebviewPlatform*>(view)) platform->webview_dispose();
  view->hide();
  view->deleteLater();
}

void BaseState::listenerSetVisible(bool visible) {
  if (_visible == visible) return;
  _visible = visible;
  Q_EMIT visibilityChanged(visible);
}

void BaseState::setPageVisible(bool visible) {
  if (_visible == visible && !(visible && _suspended)) return;
  onVisibilityChanged(visible ? 1.0 : 0.0);
  _suspended = _suspended && !visible;
}

void BaseState::triggerEvent(const QString& event, const QString& json) {
  WebViewUtils::sendJsEvent(_controller, event, json);
}

void BaseState::onWindowEvent(WebViewWindowEvent) {}

void BaseState::onAppLifecycleChanged(WebViewAppLifecycle) {}

void BaseState::listenerDisposeAfterExit() {
  // The page state goes with the app: its view is released now.
  disposeWebview();
}

void BaseState::setNavigatorForTest(NavigatorNotifier* navigator, bool present) {
  navigatorOverride() = NavigatorOverride{navigator != nullptr || !present, navigator, present};
}

NavigatorNotifier* BaseState::navigator(bool* present) const {
  const NavigatorOverride& test = navigatorOverride();
  if (test.set) {
    *present = test.present && test.navigator != nullptr;
    return test.navigator;
  }
  NavigatorNotifier* found = ProviderScope::maybeRead<NavigatorNotifier>();
  *present = found != nullptr;
  return found;
}

QWidget* BaseState::buildWithTabLifecycle(QWidget* context, const TabBuilder& builder, DestinationHandlerType type,
                                          const TabLifecycle& lifecycle) {
  bool active = lifecycle.forceActive;
  if (!active) {
    bool present = false;
    NavigatorNotifier* notifier = navigator(&present);
    if (!present) {
      active = true;
    } else {
      // A change of destination builds the page again.
      disconnect(_navigatorConnection);
      _navigatorConnection = connect(notifier, &NavigatorNotifier::changed, this, [this] { Q_EMIT rebuildRequested(); });
      active = notifier->handlerType() == type;
    }
  }
  if (active) {
    const bool became = !_active;
    if (became) {
      _active = true;
      try {
        listenerSetVisible(true);
      } catch (const std::exception&) {
        // Ignored, as the page still shows.
      }
      if (lifecycle.onActivated) lifecycle.onActivated();
    }
    return builder ? builder(context, became) : nullptr;
  }
  if (_active) {
    _active = false;
    if (lifecycle.onDeactivated) lifecycle.onDeactivated();
    // After the frame, never during a build.
    QPointer<BaseState> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      self->disposeWebview();
      self->setController(nullptr);
    });
  }
  if (!_empty) {
    _empty = new QWidget(context);
    _empty->setObjectName(u"baseStateEmptyBox"_s);
    _empty->setFixedSize(0, 0);
  }
  return _empty;
}

CancellableDelayed::~CancellableDelayed() { cancel(); }

QCoro::Task<> CancellableDelayed::delayed() {
  _timer.reset();
  if (_pending) {
    vn::kit::SharedFuture<bool> previous = *_pending;
    _pending.reset();
    previous.complete(true);
  }
  vn::kit::SharedFuture<bool> wait;
  _pending = wait;
  _timer = vn::toolkit::singleShot(kDelayMs, [this, wait]() mutable {
    if (_pending && *_pending == wait) _pending.reset();
    wait.complete(true);
  });
  co_await wait.wait();
}

void CancellableDelayed::cancel() {
  _timer.reset();
  if (_pending) {
    vn::kit::SharedFuture<bool> previous = *_pending;
    _pending.reset();
    previous.complete(true);
  }
}
