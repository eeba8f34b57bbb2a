#include "notification_page.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "pexa_theme_mode.h"
#include "theme_mode_value.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_tab_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;
using web_pages::clientIdNow;
using web_pages::fireAndForget;

NotificationPage::NotificationPage(QWidget* parent)
    : WebTabPage(u"notification"_s, DestinationHandlerType::message, u"notificationPageWebview"_s, parent) {
  setObjectName(u"notificationPage"_s);
  const QPointer<NotificationPage> self(this);
  PexaRouterDelegate::registerInRouteCallback(QString::fromUtf16(kRoute), this,
                                              [self](const PexaNavigatorKeyPtr&, const QVariant& arguments) {
                                                if (self) self->handleRouteEntry(arguments);
                                              });
  if (PexaTheme* theme = PexaTheme::current()) {
    _themeConnection = connect(&theme->modeChangeNotifier(), &ThemeModeValue::changed, this, [self](PexaThemeMode mode) {
      if (self && PexaThemeModes::modeName(mode) != self->_lastTheme) fireAndForget(self->_urlHandler());
    });
  }
  startPage();
}

NotificationPage::~NotificationPage() {
  _alive.reset();
  disconnect(_themeConnection);
  PexaRouterDelegate::removeInRouteCallback(QString::fromUtf16(kRoute), this);
  endPage();
}

QString NotificationPage::baseUrl() { return WebPageHosts::webConsoleOrigin() + QString::fromUtf16(kBasePath); }

QCoro::Task<QString> NotificationPage::urlHandler(QString base, std::optional<NotificationPagePageUrlParams> params) {
  const WebPageServices& services = WebPageServices::instance();
  const QString userId = services.userid ? services.userid() : QString();
  QCoro::Task<QString> reading = webTabToken();
  const QString token = co_await std::move(reading);
  QString type = params && params->type ? *params->type : QString();
  if (type.isEmpty()) type = u"0"_s;
  QCoro::Task<QString> common = WebViewUtils::getCommonUrlAsync(base);
  const QString address = co_await std::move(common);
  co_return address + u"&userid="_s + userId + u"&&type="_s + type + u"&alarmMesRemiStatus=1&token="_s + token;
}

bool NotificationPage::opensOutside(const QString& pageUrl, const QString& url) {
  const QUrl page(pageUrl);
  const QUrl target(url);
  return page.host().compare(target.host(), Qt::CaseInsensitive) != 0 || page.path() != target.path();
}

QCoro::Task<QString> NotificationPage::optionAddress() {
  const std::weak_ptr<bool> alive = _alive;
  QCoro::Task<QString> building = urlHandler(baseUrl(), NotificationPagePageUrlParams{_routeType});
  const QString url = co_await std::move(building);
  if (alive.expired()) co_return QString();
  _lastTheme = WebViewUtils::getThemeValue(nullptr);
  _lastUrl = url;
  co_return url;
}

void NotificationPage::customizeOption(WebviewOptionUtils::Named& named) {
  const QPointer<NotificationPage> self(this);
  named.shouldOpenInDefaultBrowser = [self](const QString& url) {
    if (!self || !self->controller()) return false;
    const QString page = self->controller()->pageAddress();
    return !page.isEmpty() && opensOutside(page, url);
  };
}

QCoro::Task<> NotificationPage::_urlHandler(std::optional<QString> type) {
  const std::weak_ptr<bool> alive = _alive;
  QCoro::Task<QString> building = urlHandler(baseUrl(), NotificationPagePageUrlParams{type});
  const QString url = co_await std::move(building);
  if (alive.expired()) co_return;
  _lastTheme = WebViewUtils::getThemeValue(nullptr);
  if (url == _lastUrl) {
    reloadController();
  } else {
    loadIntoController(url);
  }
  _lastUrl = url;
}

void NotificationPage::handleRouteEntry(const QVariant& arguments) {
  const QString type = arguments.toMap().value(u"type"_s).toString();
  _routeType = type.isEmpty() ? std::nullopt : std::optional<QString>(type);
  const QPointer<NotificationPage> self(this);
  const std::optional<QString> routeType = _routeType;
  QTimer::singleShot(0, this, [self, routeType] {
    if (!self) return;
    const WebTabPageServices& tabs = WebTabPageServices::instance();
    if (tabs.closeAboutPopup) tabs.closeAboutPopup();
    fireAndForget(self->_urlHandler(routeType));
  });
}

void NotificationPage::onLanguageChanged() { fireAndForget(_urlHandler()); }

void NotificationPage::onPageMessage(const QString& event, const QJsonObject& message) {
  handleWebChannelEvents(event, message);
}

void NotificationPage::handleWebChannelEvents(const QString& event, const QJsonObject& message) {
  const WebTabPageServices& tabs = WebTabPageServices::instance();
  if (event == u"inClientJump"_s) {
    if (tabs.jumpToBlacklist) tabs.jumpToBlacklist(this, message.value(u"url"_s).toString());
  } else if (event == u"openUrl"_s) {
    const QString url = message.value(u"data"_s).toObject().value(u"url"_s).toString();
    if (url.isEmpty()) return;
    if (tabs.canHandleUrl && tabs.canHandleUrl(url)) {
      if (tabs.handleRouteJump) tabs.handleRouteJump(url, this);
    } else if (tabs.openBrowser) {
      tabs.openBrowser(QUrl(url));
    }
  } else if (event == u"newsUnreadCountChanged"_s) {
    if (tabs.updateNotificationTotal) tabs.updateNotificationTotal();
  } else {
    webChannelEventHandler(message, controller(), this);
  }
}
