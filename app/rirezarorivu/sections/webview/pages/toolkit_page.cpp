#include "toolkit_page.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include "cloud_storage_process.h"
#include "cloud_storage_process_manager.h"
#include "navigator_notifier.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "pexa_theme_mode.h"
#include "provider_scope.h"
#include "theme_mode_value.h"
#include "toolkit_utils.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"
#include "web_page_services.h"
#include "web_tab_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;
using web_pages::clientIdNow;
using web_pages::fireAndForget;

namespace {


QVariantMap dataOf(const QJsonObject& message) {
  const QJsonValue data = message.value(u"data"_s);
  return data.isObject() ? data.toObject().toVariantMap() : QVariantMap();
}


}  // namespace

class ToolkitPage::ConfigListener final : public IVNRcConfigListener {
 public:
  explicit ConfigListener(ToolkitPage* page) : _page(page) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    if (key != VNRcConfigKeys::advertMessage || !_page) return;
    fireAndForget(_page->rebuildForAdvert());
  }

 private:
  QPointer<ToolkitPage> _page;
};

ToolkitPage::ToolkitPage(QWidget* parent)
    : WebTabPage(u"toolkit"_s, DestinationHandlerType::toolkit, u"toolkit"_s, parent) {
  setObjectName(u"toolkitPage"_s);
  const QPointer<ToolkitPage> self(this);
  PexaRouterDelegate::registerInRouteCallback(QString::fromUtf16(kRoute), this,
                                              [self](const PexaNavigatorKeyPtr&, const QVariant& arguments) {
                                                if (self) self->handleRouteEntry(arguments);
                                              });
  if (PexaTheme* theme = PexaTheme::current()) {
    _themeConnection = connect(&theme->modeChangeNotifier(), &ThemeModeValue::changed, this, [self](PexaThemeMode mode) {
      if (self && PexaThemeModes::modeName(mode) != ToolkitUtils::lastTheme()) fireAndForget(self->reloadUrl());
    });
  }
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) {
    _configListener = std::make_shared<ConfigListener>(this);
    config->addListener(_configListener);
  }
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->_subscription = VNEventBus::registerSubscription<WebToolkitEvent>(
        QString::fromUtf16(kTopic), [self](const WebToolkitEvent& event) {
          if (self) fireAndForget(self->handleToolkitEvent(event));
        });
  });
  startPage();
}

ToolkitPage::~ToolkitPage() {
  _alive.reset();
  if (_subscription) _subscription->cancel();
  if (_configListener) {
    if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) config->removeListener(_configListener.get());
  }
  disconnect(_themeConnection);
  PexaRouterDelegate::removeInRouteCallback(QString::fromUtf16(kRoute), this);
  endPage();
}

QCoro::Task<RequestContext> ToolkitPage::webToolkitInterceptor(QString url, QHash<QString, QString> headers) {
  const qsizetype query = url.indexOf(u'?');
  VnLogger::info(u"[toolkit_page] [webToolkitInterceptor] loading toolkit page - url: "_s +
                 (query < 0 ? url : url.left(query)));
  co_return RequestContext{std::move(url), std::move(headers)};
}

QCoro::Task<QString> ToolkitPage::optionAddress() {
  if (_currentUrl.isEmpty()) {
    const std::weak_ptr<bool> alive = _alive;
    QCoro::Task<QString> building = ToolkitUtils::urlHandler(ToolkitUtils::baseUrl(), this);
    const QString url = co_await std::move(building);
    if (alive.expired()) co_return QString();
    _currentUrl = url;
  }
  QString current = _currentUrl;
  co_return current;
}

void ToolkitPage::customizeOption(WebviewOptionUtils::Named& named) {
  named.requestInterceptors = {&ToolkitPage::webToolkitInterceptor};
  named.shouldOpenInDefaultBrowser = [](const QString& url) { return url.contains(u"target=_blank"_s); };
  const QPointer<ToolkitPage> self(this);
  named.eventHandler = eventHandlerWith([self](const QUrl&) {
    if (self) self->onPageFinished();
  });
}

void ToolkitPage::onPageFinished() {
  if (!_refreshOnFinish) return;
  _refreshOnFinish = false;
  WebViewUtils::sendJsEvent(controller(), u"refreshCrossBrandQuota"_s, u"{}"_s);
}

void ToolkitPage::onTabActivated() {
  if (_currentUrl.isEmpty()) return;
  const QPointer<ToolkitPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->base().isTabActive()) return;
    if (ToolkitUtils::reloadRequested()) {
      ToolkitUtils::setReloadRequested(false);
      fireAndForget(self->reloadUrl());
      return;
    }
    // The view is new on every activation: the page hears it once it has loaded.
    if (self->controller() && !self->controller()->pageAddress().isEmpty()) {
      WebViewUtils::sendJsEvent(self->controller(), u"refreshCrossBrandQuota"_s, u"{}"_s);
    } else {
      self->_refreshOnFinish = true;
    }
  });
}

void ToolkitPage::onLanguageChanged() { fireAndForget(reloadUrl()); }

QCoro::Task<> ToolkitPage::reloadUrl() {
  const std::weak_ptr<bool> alive = _alive;
  QCoro::Task<QString> building = ToolkitUtils::urlHandler(ToolkitUtils::baseUrl());
  const QString url = co_await std::move(building);
  if (alive.expired()) co_return;
  _currentUrl = url;
  loadIntoController(url);
}

QCoro::Task<> ToolkitPage::rebuildForAdvert() {
  const std::weak_ptr<bool> alive = _alive;
  QCoro::Task<QString> building = ToolkitUtils::urlHandler(ToolkitUtils::baseUrl(), this);
  const QString url = co_await std::move(building);
  if (alive.expired()) co_return;
  _currentUrl = url;
  loadIntoController(url);
}

QCoro::Task<> ToolkitPage::handleToolkitEvent(WebToolkitEvent event) {
  const std::weak_ptr<bool> alive = _alive;
  switch (event.type) {
    case WebviewCommonEventType::setUrlParams: {
      QCoro::Task<QString> building = ToolkitUtils::urlHandler(ToolkitUtils::baseUrl(), nullptr, event.params);
      const QString url = co_await std::move(building);
      if (alive.expired()) co_return;
      loadIntoController(url);
      co_return;
    }
    case WebviewCommonEventType::reload:
      reloadController();
      co_return;
    case WebviewCommonEventType::loadUrl: {
      if (ToolkitUtils::reloadRequested()) {
        ToolkitUtils::setReloadRequested(false);
        QCoro::Task<> reloading = reloadUrl();
        co_await std::move(reloading);
        co_return;
      }
      const QString userId = ToolkitUtils::getCurrentUserId();
      if (userId != _lastRebuildUserId) {
        QCoro::Task<QString> building = ToolkitUtils::urlHandler(ToolkitUtils::baseUrl(), this);
        const QString url = co_await std::move(building);
        if (alive.expired()) co_return;
        _currentUrl = url;
        _lastRebuildUserId = userId;
      }
      if (!_currentUrl.isEmpty()) loadIntoController(_currentUrl);
      co_return;
    }
  }
}

void ToolkitPage::handleRouteEntry(const QVariant& arguments) {
  const QPointer<ToolkitPage> self(this);
  const QVariantMap map = arguments.toMap();
  const bool hasTarget = map.contains(u"targetName"_s);
  const QString name = map.value(u"targetName"_s).toString();
  QTimer::singleShot(0, this, [self, hasTarget, name] {
    if (!self) return;
    const WebTabPageServices& tabs = WebTabPageServices::instance();
    if (tabs.closeAboutPopup) tabs.closeAboutPopup();
    if (!hasTarget) return;
    fireAndForget(self->applyRouteTarget(name == u"myToolkit"_s ? u"myToolkit"_s : u"recommend"_s));
  });
}

QCoro::Task<> ToolkitPage::applyRouteTarget(QString target) {
  const std::weak_ptr<bool> alive = _alive;
  QCoro::Task<QString> building = ToolkitUtils::urlHandler(ToolkitUtils::baseUrl(), this, ToolkitPageUrlParams{target});
  const QString url = co_await std::move(building);
  if (alive.expired()) co_return;
  _currentUrl = url;
  if (!controller()) {
    _pendingUrl = url;
  } else {
    loadIntoController(url);
  }
}

void ToolkitPage::onPageMessage(const QString& event, const QJsonObject& message) {
  handleWebChannelEvents(event, message);
}

void ToolkitPage::handleWebChannelEvents(const QString& event, const QJsonObject& message) {
  const QVariantMap data = dataOf(message);
  const QPointer<ToolkitPage> self(this);
  if (event == u"pageLoaded"_s) {
    if (_pendingUrl) {
      const QString pending = *_pendingUrl;
      _pendingUrl.reset();
      loadIntoController(pending);
    }
  } else if (event == u"openFeature"_s || event == u"openDialogWebPage"_s || event == u"sureSwitchBindStorage"_s) {
    [](QPointer<ToolkitPage> page, QString name, QVariantMap values) -> QCoro::Task<> {
      QCoro::Task<QString> reading = clientIdNow();
      const QString clientId = co_await std::move(reading);
      if (!page) co_return;
      CloudStorageProcessManager& manager = CloudStorageProcessManager::instance();
      // Without the app's environment a process cannot be driven.
      if (!manager.hasEnvironment()) {
        VnLogger::warning(u"[toolkit_page] [handleWebChannelEvents] no cloud storage for "_s + name);
        co_return;
      }
      const QString key = u"remote"_s + clientId;
      manager.setCurrentKey(key);
      const std::shared_ptr<CloudStorageProcess> process = manager.getProcess(key);
      if (name == u"openFeature"_s) {
        QCoro::Task<void> switching = process->openCloudStorageSwitch(values, [page](bool open) {
          if (!page || !page->controller()) return;
          fireAndForget(page->controller()->runJavascript(u"triggerClientEvent('setCloudStorageStatus', {isOpen: "_s +
                                                          (open ? u"true"_s : u"false"_s) + u"});"_s));
        });
        co_await std::move(switching);
      } else if (name == u"openDialogWebPage"_s) {
        process->openDialogWebPage(values, [page](const QString& script) {
          if (page && page->controller()) fireAndForget(page->controller()->runJavascript(script));
        });
      } else {
        process->sureSwitchBindCloud(values);
      }
    }(self, event, data);
  }
  webChannelEventHandler(message, controller(), this);
}
