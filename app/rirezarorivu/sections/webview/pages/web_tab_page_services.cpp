#include "web_tab_page_services.h"

#include <QtCore/QPointer>

#include "host_manager_vm.h"
#include "navigator_utils.h"
#include "pexa_device_info.h"
#include "provider_scope.h"
#include "top_bar_view_model.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_rc_config.h"
#include "vn_single_point_mgr.h"
#include "web/pexa_url_launcher.h"
#include "web_page_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using web_pages::fireAndForget;

WebTabPageServices productServices() {
  WebTabPageServices services;
  services.remoteId = [] {
    const std::optional<VnrcLoginInfo>& info = VNAccountMgr::share().rpcLoginInfo();
    if (!info || info->remoteid == u"-1"_s) return QString();
    return info->remoteid;
  };
  services.deviceName = []() -> QCoro::Task<QString> {
    try {
      QCoro::Task<std::optional<QString>> reading = PexaDeviceInfo::share().getDeviceName();
      const std::optional<QString> name = co_await std::move(reading);
      co_return name.value_or(QString());
    } catch (...) {
      co_return QString();
    }
  };
  services.advertMessage = [] {
    const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
    return config && config->boolField(VNRcConfigKeys::advertMessage).value_or(false);
  };
  services.isPersonal = []() -> std::optional<bool> {
    const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
    if (!account || account->state() != LoginState::success) return std::nullopt;
    return account->isPersonal();
  };
  services.updateNotificationTotal = [] {
    if (auto* topBar = ProviderScope::maybeRead<TopBarViewModel>()) fireAndForget(topBar->updateNotificationTotal());
  };
  services.jumpToBlacklist = [](QWidget* context, const QString& url) { NavigatorUtils::onJumptoBlacklist(context, url); };
  services.openBrowser = [](const QUrl& url) { fireAndForget(PexaUrlLauncher::openBrowser(url)); };
  services.canHandleUrl = [](const QString& url) { return NavigatorUtils::canHandleUrl(url); };
  services.handleRouteJump = [](const QString& url, QWidget* context) {
    fireAndForget(NavigatorUtils::handleRouteJump(url, context));
  };
  services.closeAboutPopup = [] {
    auto* vm = ProviderScope::maybeRead<HostManagerVm>();
    if (vm != nullptr && vm->showAboutPopup()) vm->setShowAboutPopup(false);
  };
  services.refreshSinglePointStatus = [](const QString& clientId) {
    fireAndForget(VNSinglePointMgr::share().getSinglePointStatus(clientId, true));
  };
  return services;
}

}  // namespace

WebTabPageServices& WebTabPageServices::instance() {
  static WebTabPageServices services = productServices();
  return services;
}

void WebTabPageServices::reset() { instance() = productServices(); }

QCoro::Task<QString> web_pages::clientIdNow() {
  const WebPageServices& services = WebPageServices::instance();
  if (!services.clientId) co_return QString();
  QCoro::Task<QString> reading = services.clientId();
  QString id = co_await std::move(reading);
  co_return id;
}
