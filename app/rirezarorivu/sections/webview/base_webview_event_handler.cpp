#include "base_webview_event_handler.h"

#include "install_settings.h"
#include "web/web_view_controller.h"
#include "webview_scripts.h"

using namespace Qt::Literals::StringLiterals;

BaseWebviewEventHandler::BaseWebviewEventHandler(std::function<std::shared_ptr<WebViewController>()> controller,
                                                 std::function<void(const QUrl&)> onFinish, QString name)
    : _controller(std::move(controller)), _onFinish(std::move(onFinish)), _name(std::move(name)) {}

void BaseWebviewEventHandler::onLoadFinished(const QUrl& url, bool ok) {
  if (!ok) return;
  if (const std::shared_ptr<WebViewController> controller = _controller ? _controller() : nullptr) {
    for (const QString& script : {WebviewScripts::xhrInterceptor(_name, analyticsHost()),
                                  WebviewScripts::blankLinkOpener(), WebviewScripts::zoomBlocker()}) {
      QCoro::Task<> run = controller->runJavascript(script);
      Q_UNUSED(run);
    }
  }
  if (_onFinish) _onFinish(url);
}

QString BaseWebviewEventHandler::analyticsHost() {
  return vn::platform::installSetting(u"account_web"_s, u"analytics_host"_s);
}
