#include "account_web_pages.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include "account_centre_hooks.h"
#include "app_localizations.h"
#include "base_state.h"
#include "base_webview_event_handler.h"
#include "l10n.h"
#include "mobile_web_token_interceptor.h"
#include "pexa_route.h"
#include "pexa_router.h"
#include "pexa_web_page_container.h"
#include "rire_dedodir_webview.h"
#include "vn_logger.h"
#include "vornshop_web_auth_helper.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"
#include "webview_back_helper.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QVBoxLayout* fill(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

}  // namespace

// ---- My Benefits ---------------------------------------------------------------------------

MyWelfarePage::MyWelfarePage(QWidget* parent) : QWidget(parent), _base(std::make_unique<BaseState>(QString())) {
  setObjectName(u"myWelfarePage"_s);
  _base->start(true);
  QPointer<MyWelfarePage> self(this);
  _container = new PexaWebPageContainer(true, l10n().myBenefits(), buildChildWidget(), [self] {
    if (self) self->handleBack();
  }, this);
  fill(this)->addWidget(_container);
  // A system back takes the same way as the header's: out of the tool view first.
  auto* backGuard = new PexaPopScope(nullptr, [self] {
    if (self) self->handleBack();
    return false;
  }, this);
  backGuard->setObjectName(u"myWelfareBackGuard"_s);
  backGuard->hide();
}

MyWelfarePage::~MyWelfarePage() {
  _alive.reset();
  _base->end();
}

QString MyWelfarePage::address() { return WebPageHosts::clientWebOrigin() + u"/appclient.html#/my-benefits/"_s; }

std::shared_ptr<WebViewController> MyWelfarePage::controller() const { return _base->controller(); }

QWidget* MyWelfarePage::buildChildWidget() {
  if (_view != nullptr) return _view;
  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  named.requestInterceptors = {mobileWebTokenInterceptor};
  const WebviewEventHandlerFactory standard =
      baseWebviewEventHandlerFactory({}, {}, QString::fromUtf16(kTrackPosition));
  named.eventHandler = [this, alive, standard](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    if (!alive.expired()) _base->setController(controller);
    return standard(controller);
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([this, alive](const QJsonObject& message, const QUrl&) {
    if (alive.expired()) return;
    QPointer<MyWelfarePage> self(this);
    WebChannelHandle::handleWebChannelEvent(
        message, QString::fromUtf16(kTrackPosition),
        [self] {
          if (self) PexaRouter::pop(self.data());
        },
        [self, message](const QString&) {
          if (self) self->handleEventFromWeb(message);
        });
  })};
  _view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, address(), std::move(named)), nullptr);
  _base->setWebview(_view);
  return _view;
}

void MyWelfarePage::handleEventFromWeb(const QJsonObject& message) {
  const QString event = message.value(u"event"_s).toString();
  if (event == u"refreshFreeToolPage"_s) {
    if (const std::shared_ptr<WebViewController> current = controller()) current->reload();
  } else if (event == u"showCustomerTicket"_s) {
    AccountCentreHooks::instance().openCustomerTicket(this, controller());
  } else if (event == u"inAppJump"_s) {
    handleInAppJump(message);
  } else {
    webChannelEventHandler(message, controller(), this, {u"closeWindow"_s, u"inAppJump"_s});
  }
}

void MyWelfarePage::handleInAppJump(const QJsonObject& message) {
  const QJsonObject data = message.value(u"data"_s).toObject();
  const QString url = data.value(u"url"_s).toString();
  if (VornshopWebAuthHelper::isVornshopUrl(url) && !TaskCenterNavigation::isTaskCenterUrl(url)) {
    AccountCentreHooks::instance().openVornshopInAppPage(
        this, url, WebViewUtils::showNativeHeaderFromNavHidden(data.value(u"navHidden"_s).toVariant().toString()));
    return;
  }
  WebChannelEvent::inAppJump(message, this, true);
}

QCoro::Task<> MyWelfarePage::handleBack() {
  QPointer<MyWelfarePage> self(this);
  const std::shared_ptr<WebViewController> current = controller();
  const bool moved = co_await WebviewBackHelper::tryMyBenefitsToolPageBack(current);
  if (!moved && self) PexaRouter::pop(self.data());
}

// ---- My Orders -------------------------------------------------------------------------------

MyOrderPage::MyOrderPage(QWidget* parent) : QWidget(parent), _base(std::make_unique<BaseState>(QString())) {
  setObjectName(u"myOrderPage"_s);
  _base->start(true);
  _container = new PexaWebPageContainer(true, l10n().myOrders(), buildChildWidget(), {}, this);
  fill(this)->addWidget(_container);
}

MyOrderPage::~MyOrderPage() {
  _alive.reset();
  _base->end();
}

QString MyOrderPage::address() { return WebPageHosts::webConsoleOrigin() + u"/subs/vncc-mobile-web/orders.html"_s; }

std::shared_ptr<WebViewController> MyOrderPage::controller() const { return _base->controller(); }

QCoro::Task<RequestContext> MyOrderPage::upgradeStateInterceptor(QString url, QHash<QString, QString> headers) {
  const WebPageServices& services = WebPageServices::instance();
  QString token;
  if (services.refreshedToken) token = co_await services.refreshedToken();
  // The token goes to the web console's own order page only.
  const bool own = WebPageHosts::isTokenHost(url);
  const QString signedUrl = own ? url + (url.contains(u'?') ? u"&token="_s : u"?token="_s) + token : url;
  co_return RequestContext{WebViewUtils::getCommonUrl(signedUrl), std::move(headers)};
}

QString MyOrderPage::consoleErrorListenerScript() {
  return uR"JS((function () {
  if (window.__vnConsoleErrorListener) return;
  window.__vnConsoleErrorListener = true;
  function send(type, detail) {
    try {
      if (window.ConsoleErrorChannel && window.ConsoleErrorChannel.postMessage) {
        window.ConsoleErrorChannel.postMessage(JSON.stringify({ type: type, message: String(detail) }));
      }
    } catch (e) {}
  }
  window.addEventListener('error', function (e) { send('Uncaught Error', e && e.message); });
  window.addEventListener('unhandledrejection', function (e) { send('Unhandled Rejection', e && e.reason); });
  var original = console.error;
  console.error = function () {
    send('Console Error', Array.prototype.join.call(arguments, ' '));
    return original.apply(console, arguments);
  };
})();)JS"_s;
}

QWidget* MyOrderPage::buildChildWidget() {
  if (_view != nullptr) return _view;
  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  named.requestInterceptors = {&MyOrderPage::upgradeStateInterceptor};
  named.eventHandler = [this, alive](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    if (!alive.expired()) _base->setController(controller);
    const std::weak_ptr<RireDedOdir2Controller> weak = controller;
    return baseWebviewEventHandlerFactory(
        [weak](const QUrl&) {
          if (const std::shared_ptr<RireDedOdir2Controller> shown = weak.lock()) {
            shown->runJavascript(consoleErrorListenerScript());
          }
        },
        [](const WebviewEvent& event) {
          if (event.type == WebviewEventType::start) VnLogger::debug(u"[my_order_page] [onWebviewEvent] start"_s);
        })(controller);
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([this, alive](const QJsonObject& message, const QUrl&) {
    if (alive.expired()) return;
    QPointer<MyOrderPage> self(this);
    WebChannelHandle::handleWebChannelEvent(
        message, QString(),
        [self] {
          if (self) PexaRouter::pop(self.data());
        },
        [self, message](const QString&) {
          if (self) self->handleEventFromWeb(message);
        });
  })};
  _view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, address(), std::move(named)), nullptr);
  _base->setWebview(_view);
  return _view;
}

void MyOrderPage::handleEventFromWeb(const QJsonObject& message) {
  // The data may carry tokens: it is logged masked.
  const QJsonValue data =
      QJsonDocument::fromJson(WebChannelHandle::redactedForLog(message).toUtf8()).object().value(u"data"_s);
  QString text = data.isObject()  ? QString::fromUtf8(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact))
                 : data.isArray() ? QString::fromUtf8(QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact))
                                  : data.toVariant().toString();
  VnLogger::info(u"[my_order_page] event>>> "_s + message.value(u"event"_s).toString() + u" data "_s + text);
  webChannelEventHandler(message, controller(), this, {u"closeWindow"_s});
}
