#include "vornshop_page.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "base_state.h"
#include "base_webview_event_handler.h"
#include "install_settings.h"
#include "l10n.h"
#include "pexa_web_page_container.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "vornshop_web_auth_helper.h"
#include "web/web_view_controller.h"
#include "web_page_hosts.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

VornShopPage::VornShopPage(QWidget* parent) : QWidget(parent), _base(std::make_unique<BaseState>(QString())) {
  setObjectName(u"vornShopPage"_s);
  _base->start(true);
  _stack = new WebviewLoadingStack(isWebviewLoading(), buildWebview());
  _container = new PexaWebPageContainer(true, l10n().vornshop(), _stack, {}, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_container);
}

VornShopPage::~VornShopPage() {
  _alive.reset();
  _base->end();
}

QString VornShopPage::experienceAddress() {
  QString path = vn::platform::installSetting(u"account_centre"_s, u"shop_experience_path"_s);
  if (!path.startsWith(u'/')) path.prepend(u'/');
  return WebPageHosts::clientWebOrigin() + path;
}

QString VornShopPage::address() { return WebViewUtils::tokenLoginUrl(experienceAddress()); }

std::shared_ptr<WebViewController> VornShopPage::controller() const { return _base->controller(); }

void VornShopPage::loadingRebuild() {
  if (_stack != nullptr) _stack->setLoading(isWebviewLoading());
}

QWidget* VornShopPage::buildWebview() {
  if (_view != nullptr) return _view;
  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  named.eventHandler = [this, alive](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    if (!alive.expired()) _base->setController(controller);
    const std::weak_ptr<RireDedOdir2Controller> weak = controller;
    return baseWebviewEventHandlerFactory(
        [this, alive, weak](const QUrl&) {
          if (alive.expired()) return;
          const std::shared_ptr<RireDedOdir2Controller> shown = weak.lock();
          QPointer<VornShopPage> self(this);
          [](QPointer<VornShopPage> page, std::shared_ptr<WebViewController> current, QString url) -> QCoro::Task<> {
            co_await VornshopWebAuthHelper::syncAuthSession(std::move(current), url);
            if (page) page->scheduleWebviewPageLoaded();
          }(self, shown, experienceAddress());
        },
        [this, alive](const WebviewEvent& event) {
          if (!alive.expired()) handleWebviewLoadingEvent(event);
        })(controller);
  };
  // The page talks to nobody: its bridge is there only so the common router does not take it.
  named.channels = {WebviewOptionUtils::buildWebChannel([](const QJsonObject&, const QUrl&) {})};
  _view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, address(), std::move(named)), nullptr);
  _base->setWebview(_view);
  return _view;
}
