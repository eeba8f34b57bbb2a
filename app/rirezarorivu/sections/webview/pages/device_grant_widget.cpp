#include "device_grant_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_setup_page.h"
#include "base_state.h"
#include "covered_web_page.h"
#include "pexa_router.h"
#include "pexa_theme.h"
#include "provider_scope.h"
#include "single_point_mgr_model.h"
#include "theme_mode_value.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_tab_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;
using web_pages::clientIdNow;
using web_pages::fireAndForget;

namespace {

QString joiner(const QString& url) { return url.contains(u'?') ? u"&"_s : u"?"_s; }


}  // namespace

DeviceGrantWidget::DeviceGrantWidget(bool isApp, std::optional<int> tab, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _isApp(isApp), _tab(tab), _onClose(std::move(onClose)) {
  setObjectName(u"deviceGrantWidget"_s);
  const QPointer<DeviceGrantWidget> self(this);
  CoveredWebPage::Options options;
  options.visibilityKey = u"deviceGrant"_s;
  options.covered = false;
  options.requestInterceptors = {&DeviceGrantWidget::deviceGrantStateInterceptor};
  options.onClose = [self] {
    if (self) self->closePage();
  };
  options.onMessage = [self](const QString& event, const QJsonObject& message) {
    if (self) self->handleWebChannelEvents(event, message);
  };
  options.onLanguage = [self] {
    if (self) self->reload();
  };
  _page = new CoveredWebPage(std::move(options), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_page);
  if (PexaTheme* theme = PexaTheme::current()) {
    _themeConnection = connect(&theme->modeChangeNotifier(), &ThemeModeValue::changed, this, [self] {
      if (self) self->reload();
    });
  }
  _page->start(getUrl(_isApp, _tab));
}

DeviceGrantWidget::~DeviceGrantWidget() {
  _alive.reset();
  disconnect(_themeConnection);
}

QCoro::Task<QString> DeviceGrantWidget::getUrl(bool isApp, std::optional<int> tab) {
  const WebTabPageServices& tabs = WebTabPageServices::instance();
  const std::optional<bool> personal = tabs.isPersonal ? tabs.isPersonal() : std::nullopt;
  if (!personal) co_return QString();
  QString url = WebPageHosts::clientWebOrigin() +
                (isApp ? u"/appclient.html#/remote-access?platform=mobile"_s : u"/remote.html#/access"_s);
  if (tab) url += joiner(url) + u"tab="_s + QString::number(*tab);
  url += joiner(url) + u"isEnt="_s + (*personal ? u"0"_s : u"1"_s);
  QCoro::Task<QString> common = WebViewUtils::getCommonUrlAsync(url);
  QString address = co_await std::move(common);
  co_return address;
}

QCoro::Task<RequestContext> DeviceGrantWidget::deviceGrantStateInterceptor(QString url, QHash<QString, QString> headers) {
  QString signedUrl = WebViewUtils::getCommonUrl(url);
  if (WebPageHosts::isTokenHost(url)) {
    const WebPageServices& services = WebPageServices::instance();
    QCoro::Task<QString> reading = clientIdNow();
    const QString clientId = co_await std::move(reading);
    QString token;
    if (services.accessToken) {
      QCoro::Task<QString> tokenReading = services.accessToken();
      token = co_await std::move(tokenReading);
    }
    signedUrl += u"&userid="_s + (services.userid ? services.userid() : QString()) + u"&clientid="_s + clientId +
                 u"&isAdapt=1&token="_s + token;
  }
  co_return RequestContext{signedUrl, std::move(headers)};
}

void DeviceGrantWidget::handleWebChannelEvents(const QString& event, const QJsonObject& message) {
  try {
    if (event.contains(u"saveRemoteAccessSuccess"_s)) {
      [](QPointer<DeviceGrantWidget> page) -> QCoro::Task<> {
        QCoro::Task<QString> reading = clientIdNow();
        const QString clientId = co_await std::move(reading);
        const WebTabPageServices& tabs = WebTabPageServices::instance();
        if (tabs.refreshSinglePointStatus) tabs.refreshSinglePointStatus(clientId);
        if (page) page->closePage();
      }(this);
    } else if (event.contains(u"returnToRemoteList"_s)) {
      closePage();
    } else {
      webChannelEventHandler(message, _page->controller(), this);
    }
  } catch (const std::exception& error) {
    VnLogger::warning(u"[device_grant_widget] [handleWebChannelEvents] "_s + QString::fromUtf8(error.what()));
  }
}

void DeviceGrantWidget::reload() {
  if (!_page->controller()) return;
  const std::weak_ptr<bool> alive = _alive;
  [](QPointer<DeviceGrantWidget> page, std::weak_ptr<bool> alive, bool isApp, std::optional<int> tab) -> QCoro::Task<> {
    QCoro::Task<QString> building = getUrl(isApp, tab);
    const QString url = co_await std::move(building);
    if (!page || alive.expired() || url.isEmpty() || !page->_page->controller()) co_return;
    page->_page->controller()->loadUrl(url);
  }(this, alive, _isApp, _tab);
}

void DeviceGrantWidget::closePage() {
  if (_isApp) {
    if (_onClose) {
      const std::function<void()> closing = _onClose;
      closing();
    }
    return;
  }
  SinglePointMgrModel* model = _model != nullptr ? _model : ProviderScope::maybeRead<SinglePointMgrModel>();
  if (model != nullptr) model->setShowGrantview(false);
}

AappDeviceGrantWidget::AappDeviceGrantWidget(std::optional<int> tab, QWidget* parent) : QWidget(parent) {
  setObjectName(u"aappDeviceGrantWidget"_s);
  const QPointer<AappDeviceGrantWidget> self(this);
  _grant = new DeviceGrantWidget(true, tab, [self] {
    if (self) PexaRouter::pop(self.data());
  });
  AppSetupPageWidget::Options frame;
  frame.body = _grant;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new AppSetupPageWidget(std::move(frame), this));
}
