#include "base_state.h"

#include <QtCore/QScopeGuard>

#include "time_source.h"
#include "web/web_view_controller.h"
#include "web_view_command_manager.h"

BaseState::BaseState(QString webViewId, QObject* parent) : QObject(parent), _webViewId(std::move(webViewId)) {}

BaseState::~BaseState() { end(); }

void BaseState::start(bool visible) {
  _visible = visible;
  if (_webViewId.isEmpty() || _registered) return;
  WebViewCommandManager::instance().registerWebView(_webViewId, _controller, visible);
  _registered = true;
}

void BaseState::end() {
  _suspendTimer.reset();
  if (_registered) {
    WebViewCommandManager::instance().unregisterWebView(_webViewId);
    _registered = false;
  }
  disposeWebview();
}

void BaseState::setController(std::shared_ptr<WebViewController> controller) {
  _controller = std::move(controller);
  if (_registered) WebViewCommandManager::instance().updateWebViewState(_webViewId, _controller);
}

void BaseState::disposeWebview() {
  _controller.reset();
  if (_registered) WebViewCommandManager::instance().updateWebViewState(_webViewId, std::weak_ptr<WebViewController>());
  if (_webview) {
    QWidget* view = _webview;
    _webview.clear();
    view->hide();
    view->deleteLater();
  }
}

void BaseState::setPageVisible(bool visible) {
  if (_visible == visible) return;
  _visible = visible;
  if (visible) {
    _suspendTimer.reset();
    if (_suspended) resume();
  }
  report();
  Q_EMIT visibilityChanged(visible);
}

void BaseState::suspend(bool immediate) {
  if (immediate) {
    suspendNow();
    return;
  }
  _suspendTimer = vn::toolkit::singleShot(kSuspendDelayMs, [this] { suspendNow(); });
}

void BaseState::suspendNow() {
  // Last: this may run inside the timer's own callback.
  const auto done = qScopeGuard([this] { _suspendTimer.reset(); });
  if (_visible) return;
  if (_controller) _controller->suspend();
  _suspended = true;
  report();
}

void BaseState::resume() {
  _suspendTimer.reset();
  if (_controller) _controller->resume();
  _suspended = false;
  report();
}

void BaseState::report() {
  if (!_registered) return;
  WebViewCommandManager::instance().updateWebViewState(_webViewId, std::nullopt, _visible, _suspended);
}
