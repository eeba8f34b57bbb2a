#include "aliyun_captcha_verify_widget.h"

#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QVBoxLayout>

#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "time_source.h"
#include "webview_controller.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Hears the page's finished loads and keeps the view's controller.
class CaptchaEventHandler final : public IWebviewEventHandler {
 public:
  explicit CaptchaEventHandler(std::function<void()> onFinish) : _onFinish(std::move(onFinish)) {}
  void onWebviewEvent(const WebviewEvent& event) override {
    if (event.type == WebviewEventType::finish && _onFinish) _onFinish();
  }

 private:
  std::function<void()> _onFinish;
};

}  // namespace

AliyunCaptchaVerifyWidget::AliyunCaptchaVerifyWidget(QString url, OnVerified onVerified, QWidget* parent)
    : QWidget(parent), _url(std::move(url)), _onVerified(std::move(onVerified)) {
  setObjectName(u"aliyunCaptchaVerifyWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  // The page passes its own channel, so the builder adds no default one.
  named.channels = {JavascriptChannel{u"WebChannel"_s, [this, alive](const QString& message, const QUrl&) {
                                        if (!alive.expired()) handleMessage(message);
                                      }}};
  named.eventHandler = [this, alive](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    if (!alive.expired()) _controller = controller;
    return std::make_shared<CaptchaEventHandler>([this, alive] {
      if (!alive.expired()) onPageFinished();
    });
  };
  _webview = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, _url, std::move(named)), this);
  _webview->setObjectName(u"aliyunCaptchaWebview"_s);
  layout->addWidget(_webview);
}

AliyunCaptchaVerifyWidget::~AliyunCaptchaVerifyWidget() {
  _alive.reset();
  _reinstall.reset();
  if (_webview != nullptr) _webview->webview_dispose();
  _controller.reset();
  _bridgeInstalled = false;
}

void AliyunCaptchaVerifyWidget::setUrl(const QString& url) {
  if (url == _url) return;
  _url = url;
  _delivery.reset();
  _bridgeInstalled = false;
  if (_controller) _controller->loadUrl(_url);
}

void AliyunCaptchaVerifyWidget::setCornerRadius(qreal radius) {
  _cornerRadius = radius;
  if (radius <= 0) {
    clearMask();
    return;
  }
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), radius, radius);
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void AliyunCaptchaVerifyWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  setCornerRadius(_cornerRadius);
}

void AliyunCaptchaVerifyWidget::handleMessage(const QString& text) {
  const std::optional<std::pair<QString, QString>> result = _delivery.take(text);
  if (result && _onVerified) _onVerified(result->first, result->second);
}

void AliyunCaptchaVerifyWidget::onPageFinished() {
  runScript(layoutScript());
  _bridgeInstalled = false;
  runScript(bridgeScript(false));
  _bridgeInstalled = true;
  // The captcha script may replace what the page had when it loaded: put both in again.
  const std::weak_ptr<bool> alive = _alive;
  _reinstall = vn::toolkit::singleShot(kReinstallDelayMs, [this, alive] {
    if (alive.expired()) return;
    runScript(layoutScript());
    runScript(bridgeScript(true));
  });
}

void AliyunCaptchaVerifyWidget::runScript(const QString& script) {
  if (_controller && _controller->webview() != nullptr) _controller->webview()->runScript(script);
}

QString AliyunCaptchaVerifyWidget::bridgeScript(bool force) {
  return uR"JS((function (force) {
  try {
    if (window.__vnAliyunBridgeInstalled && !force) return;
    window.__vnAliyunBridgeInstalled = true;
    var bridge = {
      postMessage: function (captchaVerifyParam) {
        try {
          var text = JSON.stringify({ event: 'aliyunCaptchaVerify', captchaVerifyParam: captchaVerifyParam });
          if (window.WebChannel && window.WebChannel.postMessage) window.WebChannel.postMessage(text);
          else if (window.messageHandlers && window.messageHandlers['WebChannel']) window.messageHandlers['WebChannel'].postMessage(text);
          else if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers['WebChannel']) window.webkit.messageHandlers['WebChannel'].postMessage(text);
        } catch (e) {}
      }
    };
    window.testInterface = bridge;
    window.testJsInterface = bridge;
  } catch (e) {}
}))JS"_s + (force ? u"(true);"_s : u"(false);"_s);
}

QString AliyunCaptchaVerifyWidget::layoutScript() {
  return uR"JS((function () {
  try {
    var id = '__vn_aliyun_captcha_layout_fix';
    if (document.getElementById(id)) return;
    var style = document.createElement('style');
    style.id = id;
    style.textContent = '*::-webkit-scrollbar{width:0!important;height:0!important;display:none!important;}' +
                        '*{scrollbar-width:none!important;}';
    (document.head || document.documentElement).appendChild(style);
  } catch (e) {}
})();)JS"_s;
}
