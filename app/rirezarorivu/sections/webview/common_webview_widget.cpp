#include "common_webview_widget.h"

#include <QtCore/QJsonObject>
#include <QtWidgets/QVBoxLayout>

#include "base_state.h"
#include "base_webview_event_handler.h"
#include "mobile_web_token_interceptor.h"
#include "pexa_router.h"
#include "rire_dedodir_webview.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<WebViewController> CommonWebViewPageController::ctrl() const {
  return _state ? _state->controller() : nullptr;
}

CommonWebviewWidget::CommonWebviewWidget(QString url, std::shared_ptr<CommonWebViewPageController> pageController,
                                         std::function<void(const QString& title)> onTitle, QWidget* parent)
    : QWidget(parent),
      _url(std::move(url)),
      _pageController(std::move(pageController)),
      _onTitle(std::move(onTitle)),
      _base(std::make_unique<BaseState>(QString())) {
  setObjectName(u"commonWebviewWidget"_s);
  _base->start(true);
  if (_pageController) _pageController->_state = this;

  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  named.requestInterceptors = {mobileWebTokenInterceptor};
  const WebviewEventHandlerFactory standard = baseWebviewEventHandlerFactory(
      [this, alive](const QUrl&) {
        if (!alive.expired()) onPageFinished();
      },
      [this, alive](const WebviewEvent& event) {
        if (!alive.expired()) handleWebviewLoadingEvent(event);
      });
  named.eventHandler = [this, alive, standard](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    if (!alive.expired()) _base->setController(controller);
    return standard(controller);
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([this, alive](const QJsonObject& message, const QUrl&) {
    if (!alive.expired()) onMessage(message);
  })};
  _view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, _url, std::move(named)), nullptr);
  _base->setWebview(_view);
  _stack = new WebviewLoadingStack(isWebviewLoading(), _view, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_stack);
}

CommonWebviewWidget::~CommonWebviewWidget() {
  _alive.reset();
  if (_pageController && _pageController->_state == this) _pageController->_state = nullptr;
  _base->end();
}

std::shared_ptr<WebViewController> CommonWebviewWidget::controller() const { return _base->controller(); }

void CommonWebviewWidget::loadingRebuild() {
  if (_stack) _stack->setLoading(isWebviewLoading());
}

void CommonWebviewWidget::onMessage(const QJsonObject& message) {
  QPointer<CommonWebviewWidget> self(this);
  WebChannelHandle::handleWebChannelEvent(
      message, QString(),
      [self] {
        if (self) PexaRouter::pop(self.data());
      },
      [self, message](const QString&) {
        if (self) webChannelEventHandler(message, self->controller(), self.data());
      });
}

void CommonWebviewWidget::onPageFinished() {
  readTitle();
  scheduleWebviewPageLoaded();
}

QCoro::Task<> CommonWebviewWidget::readTitle() {
  QPointer<CommonWebviewWidget> self(this);
  const std::shared_ptr<WebViewController> current = controller();
  if (!current) co_return;
  const QString script = u"document.title"_s;
  const std::optional<QString> title = co_await current->evaluate(script);
  if (!self || !title || title->isEmpty() || *title == _lastTitle) co_return;
  _lastTitle = *title;
  if (_onTitle) _onTitle(_lastTitle);
}
