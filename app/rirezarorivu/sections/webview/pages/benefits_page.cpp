/*
 * Keeps one web tab showing an address built from the client origin, the user id and a fresh
 * token, and rebuilds that address whenever something it depends on changes. Route entry, a theme
 * change, a language change, a bus event and a page message all end in _loadUrl, which builds the
 * address through urlHandler and hands it to the controller. The first address takes the same path
 * through optionAddress. _lastTheme links these paths: each build records the theme, and the theme
 * listener compares against it.
 */
#include "benefits_page.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include "account_centre_hooks.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "pexa_theme_mode.h"
#include "theme_mode_value.h"
#include "vn_event_bus.h"
#include "web_channel_handle.h"
#include "web_page_events.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_tab_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;
using web_pages::clientIdNow;
using web_pages::fireAndForget;

BenefitsPage::BenefitsPage(QWidget* parent)
    : WebTabPage(QString(), DestinationHandlerType::benefit, u"benefits"_s, parent) {
  setObjectName(u"benefitsPage"_s);
  const QPointer<BenefitsPage> self(this);
  // The route and this pointer together identify the callback; the destructor removes it with the
  // same pair.
  PexaRouterDelegate::registerInRouteCallback(QString::fromUtf16(kRoute), this,
                                              [self](const PexaNavigatorKeyPtr&, const QVariant&) {
                                                // Deferred to the next turn of the event loop, so
                                                // the popup closes and the load starts after the
                                                // router's callback has returned. With self as
                                                // context, the timer does not fire for a destroyed
                                                // page.
                                                QTimer::singleShot(0, self, [self] {
                                                  if (!self) return;
                                                  const WebTabPageServices& tabs = WebTabPageServices::instance();
                                                  if (tabs.closeAboutPopup) tabs.closeAboutPopup();
                                                  fireAndForget(self->_loadUrl());
                                                });
                                              });
  if (PexaTheme* theme = PexaTheme::current()) {
    _themeConnection = connect(&theme->modeChangeNotifier(), &ThemeModeValue::changed, this, [self](PexaThemeMode mode) {
      // Reloads only on a real difference: with _lastTheme "light", a change to "light" does
      // nothing and one to "dark" rebuilds the address.
      if (self && PexaThemeModes::modeName(mode) != self->_lastTheme) fireAndForget(self->_loadUrl());
    });
  }
  startPage();
}

// _alive goes first, so a _loadUrl still waiting for its address stops when it resumes.
BenefitsPage::~BenefitsPage() {
  _alive.reset();
  VNEventBus::unregisterSubscription(QString::fromUtf16(kTopic));
  disconnect(_themeConnection);
  PexaRouterDelegate::removeInRouteCallback(QString::fromUtf16(kRoute), this);
  endPage();
}

QString BenefitsPage::baseUrl() { return WebPageHosts::clientWebOrigin() + QString::fromUtf16(kBasePath); }

// Appends to the common address in a fixed order, so user 42 with token abc gives
// "&platform=pc&userid=42&token=abc&lang=zh_CN" at the end. Without a userid hook the value stays
// empty but the parameter remains.
QCoro::Task<QString> BenefitsPage::urlHandler(QString base) {
  const WebPageServices& services = WebPageServices::instance();
  const QString userId = services.userid ? services.userid() : QString();
  QCoro::Task<QString> reading = webTabToken();
  const QString token = co_await std::move(reading);
  QCoro::Task<QString> common = WebViewUtils::getCommonUrlAsync(base);
  const QString address = co_await std::move(common);
  co_return address + u"&platform=pc&userid="_s + userId + u"&token="_s + token + u"&lang=zh_CN"_s;
}

QCoro::Task<QString> BenefitsPage::optionAddress() {
  QCoro::Task<QString> building = urlHandler(baseUrl());
  const QString url = co_await std::move(building);
  _lastTheme = WebViewUtils::getThemeValue(nullptr);
  co_return url;
}

QCoro::Task<> BenefitsPage::_loadUrl() {
  const std::weak_ptr<bool> alive = _alive;
  QCoro::Task<QString> building = urlHandler(baseUrl());
  const QString url = co_await std::move(building);
  if (alive.expired()) co_return;
  // Recorded only once the address is ready to load, so the theme listener compares with what the
  // page really shows.
  _lastTheme = WebViewUtils::getThemeValue(nullptr);
  loadIntoController(url);
}

void BenefitsPage::customizeOption(WebviewOptionUtils::Named& named) {
  const QPointer<BenefitsPage> self(this);
  named.eventHandler = eventHandlerWith([self](const QUrl&) {
    if (self) self->subscribe();
  });
}

void BenefitsPage::subscribe() {
  // The event handler may call this again, so the old subscription is cancelled first; otherwise
  // one event would reload the page twice.
  if (_subscription) _subscription->cancel();
  const QPointer<BenefitsPage> self(this);
  _subscription = VNEventBus::registerSubscription<WebBenefitsEvent>(
      QString::fromUtf16(kTopic), [self](const WebBenefitsEvent& event) {
        if (!self) return;
        // A reload keeps the present address; other event types build a new one with a newly read
        // token.
        if (event.type == WebviewCommonEventType::reload) {
          self->reloadController();
        } else {
          fireAndForget(self->_loadUrl());
        }
      });
}

void BenefitsPage::onLanguageChanged() { fireAndForget(_loadUrl()); }

void BenefitsPage::onPageMessage(const QString& event, const QJsonObject& message) {
  handleWebChannelEvents(event, message);
}

void BenefitsPage::handleWebChannelEvents(const QString& event, const QJsonObject& message) {
  if (event == u"refreshFreeToolPage"_s) {
    fireAndForget(_loadUrl());
  } else if (event == u"showCustomerTicket"_s) {
    AccountCentreHooks::instance().openCustomerTicket(this, controller());
  } else {
    webChannelEventHandler(message, controller(), this);
  }
}
