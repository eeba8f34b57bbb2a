#include "pexa_activity_vorn_page.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include "install_settings.h"
#include "kit/kit_theme.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "pexa_theme_mode.h"
#include "theme_mode_value.h"
#include "vn_event_bus.h"
#include "web_channel_handle.h"
#include "web_page_events.h"
#include "web_page_services.h"
#include "web_tab_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;
using web_pages::clientIdNow;
using web_pages::fireAndForget;

PexaActivityVornPage::PexaActivityVornPage(QWidget* parent)
    : WebTabPage(QString(), DestinationHandlerType::pexaActivityVorn, u"PexaActivityVornPageWebview"_s, parent) {
  setObjectName(u"pexaActivityVornPage"_s);
  const QPointer<PexaActivityVornPage> self(this);
  PexaRouterDelegate::registerInRouteCallback(QString::fromUtf16(kRoute), this,
                                              [self](const PexaNavigatorKeyPtr&, const QVariant&) {
                                                QTimer::singleShot(0, self, [self] {
                                                  if (!self) return;
                                                  const WebTabPageServices& tabs = WebTabPageServices::instance();
                                                  if (tabs.closeAboutPopup) tabs.closeAboutPopup();
                                                  fireAndForget(self->_urlHandler());
                                                });
                                              });
  if (PexaTheme* theme = PexaTheme::current()) {
    _themeConnection = connect(&theme->modeChangeNotifier(), &ThemeModeValue::changed, this, [self](PexaThemeMode mode) {
      if (self && PexaThemeModes::modeName(mode) != self->_lastTheme) fireAndForget(self->_urlHandler());
    });
  }
  startPage();
}

PexaActivityVornPage::~PexaActivityVornPage() {
  _alive.reset();
  VNEventBus::unregisterSubscription(QString::fromUtf16(kTopic));
  disconnect(_themeConnection);
  PexaRouterDelegate::removeInRouteCallback(QString::fromUtf16(kRoute), this);
  endPage();
}

QString PexaActivityVornPage::baseUrl() {
  QString host = vn::platform::installSetting(u"web_pages"_s, u"short_link_host"_s);
  if (!host.contains(u"://"_s)) host = u"https://"_s + host;
  return host + QString::fromUtf16(kBasePath);
}

QCoro::Task<QString> PexaActivityVornPage::urlHandler(QString base) {
  const WebPageServices& services = WebPageServices::instance();
  const QString userId = services.userid ? services.userid() : QString();
  QCoro::Task<QString> common = WebViewUtils::getCommonUrlAsync(base);
  const QString address = co_await std::move(common);
  co_return address + u"&userid="_s + userId;
}

QCoro::Task<QString> PexaActivityVornPage::optionAddress() {
  QCoro::Task<QString> building = urlHandler(baseUrl());
  const QString url = co_await std::move(building);
  _lastTheme = WebViewUtils::getThemeValue(nullptr);
  co_return url;
}

QCoro::Task<> PexaActivityVornPage::_urlHandler() {
  const std::weak_ptr<bool> alive = _alive;
  QCoro::Task<QString> building = urlHandler(baseUrl());
  const QString url = co_await std::move(building);
  if (alive.expired()) co_return;
  _lastTheme = WebViewUtils::getThemeValue(nullptr);
  loadIntoController(url);
}

void PexaActivityVornPage::customizeOption(WebviewOptionUtils::Named& named) {
  named.shouldOpenInDefaultBrowser = [](const QString& url) { return url.contains(u"target=_blank"_s); };
  const QPointer<PexaActivityVornPage> self(this);
  named.eventHandler = eventHandlerWith([self](const QUrl&) {
    if (self) self->subscribe();
  });
}

void PexaActivityVornPage::subscribe() {
  if (_subscription) _subscription->cancel();
  const QPointer<PexaActivityVornPage> self(this);
  _subscription = VNEventBus::registerSubscription<PexaActivityVornPageEvent>(
      QString::fromUtf16(kTopic), [self](const PexaActivityVornPageEvent& event) {
        if (!self) return;
        if (event.type == WebviewCommonEventType::reload) {
          self->reloadController();
        } else {
          fireAndForget(self->_urlHandler());
        }
      });
}

QWidget* PexaActivityVornPage::makeWaitingDisplay() {
  // A plain box in the page's background until the view exists.
  auto* box = new QWidget(this);
  box->setObjectName(u"webTabWaiting"_s);
  box->setAutoFillBackground(true);
  return box;
}

void PexaActivityVornPage::onLanguageChanged() { fireAndForget(_urlHandler()); }

void PexaActivityVornPage::onPageMessage(const QString&, const QJsonObject& message) {
  webChannelEventHandler(message, controller(), this);
}
