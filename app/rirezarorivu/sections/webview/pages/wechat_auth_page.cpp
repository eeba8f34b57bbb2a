#include "wechat_auth_page.h"

#include <QtCore/QUrlQuery>
#include <QtWidgets/QVBoxLayout>

#include "kit/kit_theme.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "vn_logger.h"
#include "web_page_hosts.h"
#include "web_view_utils.h"
#include "webview_controller.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kRedirectPath = u"/qrcode/wechat";

// Every navigation goes to the watch. This host names a page's new address first with the page's
// finish (its start still carries the address being left), so a finished page is watched too.
class AuthEventHandler final : public IWebviewEventHandler {
 public:
  explicit AuthEventHandler(std::function<void(const QString&)> onNavigation) : _onNavigation(std::move(onNavigation)) {}
  void onWebviewEvent(const WebviewEvent& event) override {
    if (event.context.url && _onNavigation) _onNavigation(*event.context.url);
  }

 private:
  std::function<void(const QString&)> _onNavigation;
};

}  // namespace

QString WechatAuthPage::styleSheet(bool dark) {
  return u"body{background-color:"_s + (dark ? u"#2a2a2b"_s : u"#ffffff"_s) +
         u" !important;padding:0 !important;}"_s
         u".web_qrcode_wrp{color:"_s +
         (dark ? u"#ffffff"_s : u"#1a1a1a"_s) +
         u" !important;margin:20px 0 !important;}"_s
         u".web_qrcode_panel_area{display:none !important;}"_s
         u".web_qrcode_area{display:block !important;}"_s
         u"*{user-select:none;-webkit-user-select:none;-webkit-user-drag:none;}"_s;
}

QString WechatAuthPage::address(const QString& userId, bool dark, const QWidget* context) {
  const QString href = u"data:text/css;base64,"_s + QString::fromLatin1(styleSheet(dark).toUtf8().toBase64());
  const QString base = u"https://"_s + WebPageHosts::productApiHost() + u"/qrcode/link?type=wechatweb&userid="_s +
                       WebViewUtils::encodeUriComponent(userId) + u"&href="_s + WebViewUtils::encodeUriComponent(href);
  return WebViewUtils::getCommonUrl(base, context, dark ? u"dark"_s : u"light"_s);
}

bool WechatAuthPage::isRedirect(const QUrl& url) {
  if (!url.isValid() || url.scheme() != u"https"_s || url.path() != QString::fromUtf16(kRedirectPath)) return false;
  const QUrl api(u"https://"_s + WebPageHosts::productApiHost());
  return api.isValid() && url.host().compare(api.host(), Qt::CaseInsensitive) == 0 && url.port(443) == api.port(443);
}

WechatAuthPage::WechatAuthPage(QString userId, OnCode onCode, OnError onError, QWidget* parent)
    : QWidget(parent), _onCode(std::move(onCode)), _onError(std::move(onError)) {
  setObjectName(u"wechatAuthPageView"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, kTopSpace, 0, 0);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, vn::kit::theme(this).bg2);
  setPalette(palette);
  _url = address(userId, vn::kit::isDark(this), this);
  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  named.backgroundColor = vn::kit::theme(this).bg2;
  named.shouldOpenInDefaultBrowser = [](const QString&) { return false; };
  named.eventHandler = [this, alive](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    if (!alive.expired()) _controller = controller;
    return std::make_shared<AuthEventHandler>([this, alive](const QString& url) {
      if (!alive.expired()) onNavigation(url);
    });
  };
  _webview = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, _url, std::move(named)), this);
  _webview->setObjectName(u"wechatAuthWebview"_s);
  column->addWidget(_webview, 1);
}

WechatAuthPage::~WechatAuthPage() {
  _alive.reset();
  if (_webview != nullptr) _webview->webview_dispose();
  _controller.reset();
}

void WechatAuthPage::onNavigation(const QString& url) {
  if (_reported) return;
  const QUrl parsed(url, QUrl::StrictMode);
  if (!url.contains(u"?code="_s) || !url.contains(QString::fromUtf16(kRedirectPath))) return;
  if (!parsed.isValid()) {
    _reported = true;
    if (_onError) _onError(u"get code parse failed: "_s + parsed.errorString());
    return;
  }
  if (!isRedirect(parsed)) {
    VnLogger::warning(u"[wechat_auth_page] [onNavigation] ignored a code page of "_s + WebPageHosts::originOf(parsed));
    return;
  }
  // The redirect page itself shows nothing.
  if (_controller && _controller->webview() != nullptr) {
    _controller->webview()->runScript(u"document.documentElement.innerHTML = '';"_s);
  }
  const QUrlQuery query(parsed);
  _reported = true;
  if (query.hasQueryItem(u"code"_s) && query.hasQueryItem(u"state"_s)) {
    if (_onCode) {
      _onCode(query.queryItemValue(u"code"_s, QUrl::FullyDecoded), query.queryItemValue(u"state"_s, QUrl::FullyDecoded));
    }
  } else if (_onError) {
    _onError(u"get code failed"_s);
  }
}
