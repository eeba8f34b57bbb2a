#include "base_webview_event_handler.h"

#include "install_settings.h"
#include "rire_dedodir_controller.h"
#include "web/web_view_controller.h"
#include "webview_scripts.h"

using namespace Qt::Literals::StringLiterals;

BaseWebviewEventHandler::BaseWebviewEventHandler(std::weak_ptr<WebViewController> controller,
                                                 std::function<void(const QUrl&)> onFinish,
                                                 std::function<void(const WebviewEvent&)> onEvent,
                                                 std::optional<QString> tag)
    : _controller(std::move(controller)), _onFinish(std::move(onFinish)), _onEvent(std::move(onEvent)),
      _tag(std::move(tag)) {}

void BaseWebviewEventHandler::onWebviewEvent(const WebviewEvent& event) {
  if (event.type == WebviewEventType::finish) {
    handleEventFinish(event.context.url ? QUrl(*event.context.url) : QUrl());
    return;
  }
  if (_onEvent) _onEvent(event);
}

void BaseWebviewEventHandler::handleEventFinish(const QUrl& url) {
  if (const std::shared_ptr<WebViewController> controller = _controller.lock()) {
    QStringList scripts;
    if (_tag) scripts.append(WebviewScripts::xhrInterceptor(*_tag, analyticsHost()));
    scripts.append(WebviewScripts::blankLinkOpener());
    scripts.append(zoomLockScript());
    for (const QString& script : std::as_const(scripts)) {
      QCoro::Task<> run = controller->runJavascript(script);
      Q_UNUSED(run);
    }
  }
  if (_onFinish) _onFinish(url);
}

QString BaseWebviewEventHandler::analyticsHost() {
  return vn::platform::installSetting(u"account_web"_s, u"analytics_host"_s);
}

QString BaseWebviewEventHandler::zoomLockScript() { return WebviewScripts::zoomBlocker(); }

WebviewEventHandlerFactory baseWebviewEventHandlerFactory(std::function<void(const QUrl&)> onFinish,
                                                          std::function<void(const WebviewEvent&)> onEvent,
                                                          std::optional<QString> tag) {
  return [onFinish = std::move(onFinish), onEvent = std::move(onEvent),
          tag = std::move(tag)](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    return std::shared_ptr<IWebviewEventHandler>(std::make_shared<BaseWebviewEventHandler>(
        std::weak_ptr<WebViewController>(controller), onFinish, onEvent, tag));
  };
}
