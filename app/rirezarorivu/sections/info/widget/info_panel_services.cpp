#include "info_panel_services.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <exception>

#include "build_land_space_event.h"
#include "client_features_store_manager.h"
#include "customer_ticket_helper.h"
#include "destination_handler_type.h"
#include "feedback_request.h"
#include "global.h"
#include "install_settings.h"
#include "multiwindow/window_management.h"
#include "navigator_notifier.h"
#include "p_http_response.h"
#include "pexa_device_info.h"
#include "provider_scope.h"
#include "shell_helper.h"
#include "upgrade_setup_view_model.h"
#include "upload_log_files_utils.h"
#include "uri_utils.h"
#include "user_agent_utils.h"
#include "vn_account.h"
#include "vn_event_bus.h"
#include "vn_http.h"
#include "vn_rc_config.h"
#include "login_account_mgr.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString accountCentreSetting(const QString& key) { return vn::platform::installSetting(u"account_centre"_s, key); }

// The international value where the installation gives one, else the home one.
QString editionLink(const QString& key, bool international) {
  if (international) {
    const QString abroad = accountCentreSetting(key + u"_international"_s);
    if (!abroad.isEmpty()) return abroad;
  }
  return accountCentreSetting(key);
}

QCoro::Task<> openInBrowser(QUrl url) {
  try {
    QCoro::Task<> opening = PexaUrlLauncher::openBrowser(std::move(url));
    co_await std::move(opening);
  } catch (const std::exception&) {
  }
}

InfoPanelServices productServices() {
  InfoPanelServices services;
  services.isInternational = [] { return Global::isInternational(); };
  services.openBrowser = [](const QUrl& url) {
    if (url.isValid()) openInBrowser(url);
  };
  services.sendAnalytics = [](const TrackLog::Event& event) { TrackLog::sendDataAnalysisEvent(event); };
  services.isBenefitsShown = [] {
    const NavigatorNotifier* notifier = ProviderScope::maybeRead<NavigatorNotifier>();
    return notifier != nullptr && notifier->handlerType() == DestinationHandlerType::benefit;
  };
  services.showBenefits = [](QWidget* context) { NavigatorNotifier::changeTab(context, DestinationHandlerType::benefit); };
  services.closePanel = [] {
    VNEventBus::publish(BuildLandSpaceEvent(BuildLandSpaceEventType::setShowAboutPage, {{u"show"_s, false}}));
  };
  services.startDragging = [](QWidget*) { vn::toolkit::WindowManagement::instance().startDragging(); };
  services.logPath = [] {
    const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
    return config ? config->logPath() : QString();
  };
  services.shellOpenUrl = [](const QString& url) {
    [](QString address) -> QCoro::Task<> {
      const QUrl target(address);
      const QString shown = target.isLocalFile() ? target.toLocalFile() : address;
      bool opened = false;
      try {
        QCoro::Task<bool> opening = ShellHelper::openUrl(std::move(address));
        opened = co_await std::move(opening);
      } catch (const std::exception&) {
      }
      if (!opened) PexaUrlLauncher::tellFileNotOpened(shown);
    }(url);
  };
  services.logUploadApi = [] { return ClientFeaturesStoreManager::share().clientFeatures().logUploadApi; };
  services.uploadFeedbackLogs = []() -> QCoro::Task<std::optional<QString>> {
    QCborMap values;
    values.insert(u"track_position"_s, QString::fromUtf16(UriUtils::kTicketTrackPosition));
    const std::optional<QCborMap> parameters = values;
    QCoro::Task<std::optional<ConsoleUploadData>> uploading = UploadLogFilesUtils::uploadLogZipFile(parameters, 3);
    const std::optional<ConsoleUploadData> answer = co_await std::move(uploading);
    if (!answer) co_return std::nullopt;
    std::optional<QString> address = answer->download_url;
    co_return address;
  };
  services.sendFeedback = [](QCborMap fields) -> QCoro::Task<bool> {
    try {
      const std::shared_ptr<BaseRequest> request = std::make_shared<FeedbackRequest>(std::move(fields));
      const PHttpResponse response = co_await VNHttp::share().fire(request);
      const bool ok = response.statusCode && *response.statusCode >= 200 && *response.statusCode < 300;
      co_return ok;
    } catch (const std::exception&) {
    }
    co_return false;
  };
  services.accountName = [] {
    const std::shared_ptr<VNAccount> account = ILoginAccountMgr::current().currentAccount();
    return account && ILoginAccountMgr::current().state() == LoginState::success ? account->name() : QString();
  };
  services.appVersion = [] { return UserAgentUtils::appVersion(); };
  services.osVersion = []() -> QCoro::Task<QString> { return PexaDeviceInfo::share().getDeviceVersion(); };
  services.helpdeskUrl = [](bool isPersonalBuy) -> QCoro::Task<QString> { return UriUtils::getDozeHelpDeskUrl(isPersonalBuy); };
  services.ticketUrl = [](bool withLog) -> QCoro::Task<QString> { return UriUtils::getPexaCustomerSvcTicketUrl(withLog); };
  services.openTicket = [](QWidget* context) {
    QCoro::Task<> opening = CustomerTicketHelper::open(context, nullptr);
    Q_UNUSED(opening);
  };
  services.upgradeViewModel = [] { return UpgradeSetupViewModel::instance(); };
  return services;
}

}  // namespace

QString InfoPanelLinks::team() { return accountCentreSetting(u"team_link"_s); }
QString InfoPanelLinks::coupons(bool international) { return editionLink(u"coupons_link"_s, international); }
QString InfoPanelLinks::orders() { return accountCentreSetting(u"orders_link"_s); }
QString InfoPanelLinks::redemption() { return accountCentreSetting(u"redemption_link"_s); }
QString InfoPanelLinks::hardwareShop(bool international) { return editionLink(u"hardware_shop_link"_s, international); }
QString InfoPanelLinks::supportPage() { return accountCentreSetting(u"support_page_link"_s); }
QString InfoPanelLinks::officialSite(bool international) { return editionLink(u"official_site_link"_s, international); }
QString InfoPanelLinks::licence(bool international) { return editionLink(u"licence_link"_s, international); }
QString InfoPanelLinks::privacy(bool international) { return editionLink(u"privacy_link"_s, international); }
QString InfoPanelLinks::privacySummary(bool international) {
  return editionLink(u"privacy_summary_link"_s, international);
}
QString InfoPanelLinks::filingNumber() { return accountCentreSetting(u"filing_number"_s); }
QString InfoPanelLinks::filingRegistry() { return accountCentreSetting(u"filing_registry_link"_s); }
QString InfoPanelLinks::benefitsAddress() {
  return u"https://"_s + vn::platform::installSetting(u"account_web"_s, u"host"_s) + u"/appclient.html#/my-benefits/"_s;
}

InfoPanelServices& InfoPanelServices::instance() {
  static InfoPanelServices services = productServices();
  return services;
}

void InfoPanelServices::reset() { instance() = productServices(); }

bool InfoPanelServices::international() {
  const auto& flag = instance().isInternational;
  return flag && flag();
}

void InfoPanelServices::openLink(const QString& address) {
  const auto& open = instance().openBrowser;
  const QUrl url(address, QUrl::StrictMode);
  if (open && !address.isEmpty() && url.isValid() && !url.scheme().isEmpty()) open(url);
}

void InfoPanelServices::track(const QString& clientPage, const QString& action, const QString& value) {
  const auto& send = instance().sendAnalytics;
  if (send) send({.clientPage = clientPage, .action = action, .value = value});
}
