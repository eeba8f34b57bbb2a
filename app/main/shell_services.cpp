#include "shell_services.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "main_start.h"
#include "account_services.h"
#include "account_upload_log.h"
#include "api_manager.h"
#include "app_account.h"
#include "app_helper.h"
#include "app_window_create_ai_conversation.h"
#include "build_land_space_services.h"
#include "channel_mgr_utils.h"
#include "customize_config.h"
#include "home_right_ad_manager.h"
#include "index_host_manager.h"
#include "index_page_services.h"
#include "account_helper_services.h"
#include "account_mgr_model.h"
#include "change_account_state_notifier.h"
#include "destination_handler_type.h"
#include "exception_widget.h"
#include "global.h"
#include "guide_helper.h"
#include "home_unattended.h"
#include "home_view_model.h"
#include "home_services.h"
#include "login_account_mgr.h"
#include "login_services.h"
#include "login_utils.h"
#include "nabbit_manager.h"
#include "provider_scope.h"
#include "navigator_notifier.h"
#include "plugin_manager_helper.h"
#include "process_dialog.h"
#include "region_environment.h"
#include "remote_device_mgr.h"
#include "rpc_info_report_helper.h"
#include "sensitive_process_model.h"
#include "shell_helper.h"
#include "show_guide_notifier.h"
#include "single_point_mgr_model.h"
#include "theme_utils.h"
#include "store_damage_notice.h"
#include "toast/pexa_toast.h"
#include "account_bind_wechat_widget.h"
#include "app_localizations.h"
#include "l10n.h"
#include "top_bar_widget.h"
#include "track_log.h"
#include "vn_logger.h"
#include "vn_store.h"
#include "wechat_auth_page.h"
#include "register_guide_dialog_manager.h"
#include "register_guide_webview_widget.h"
#include "guide_widget.h"
#include "beta_invited_view_model.h"
#include "software_update_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

// The account helpers' view of the account manager and the switch.
class LoginAccountHelperServices final : public AccountHelperServices {
 public:
  std::shared_ptr<VNAccount> currentAccount() override {
    ILoginAccountMgr& mgr = ILoginAccountMgr::current();
    return mgr.isLoginSuccess() ? mgr.currentAccount() : nullptr;
  }
  QCoro::Task<bool> changeAccountReal(std::shared_ptr<VNAccount> account, bool clearPasswordData) override {
    const bool switched = co_await AccountMgrModel::changeAccountReal(account, clearPasswordData);
    co_return switched;
  }
  void notifyChangeAccountState() override {
    if (auto* notifier = ProviderScope::maybeRead<ChangeAccountStateNotifier>()) notifier->accountMgrInfoModify(true);
  }
  bool isOverseas() const override { return ApiManager::isOverseas(); }
  void stopNabbit() override {
    QCoro::Task<> stopping = NabbitManager::share().stopNabbit();
    Q_UNUSED(stopping)
  }
};

// Whether this engine's notifier says the install guide is due; no notifier: not due.
bool isInstallGuideDue() {
  const auto* notifier = ProviderScope::maybeRead<ShowGuideNotifier>();
  return notifier != nullptr && notifier->needInstallGuide();
}

// The package's channel first, as the analytics records name it, then the analytics module;
// once an engine, however often the index page is built.
QCoro::Task<> initPackageInfoAndUsageStats() {
  static bool started = false;
  if (started) co_return;
  started = true;
  QCoro::Task<QVariantMap> reading = ShellHelper::getPackageInfo();
  const QVariantMap package = co_await std::move(reading);
  KCustomizeInfo::initPackageInfo(package);
  QCoro::Task<> starting = TrackLog::handleUsageStats();
  co_await std::move(starting);
}

}  // namespace

// The user hears once that stored data was damaged and set aside; the main window may not be up
// when a store first opens, so the notice waits for it (a few seconds at most).
static void tellStoreDamageWhenShown(const QStringList& stores, int attempts) {
  QWidget* context = Global::appContextOrNull();
  if (context == nullptr || !context->isVisible()) {
    if (attempts > 0) {
      QTimer::singleShot(500, qApp, [stores, attempts] { tellStoreDamageWhenShown(stores, attempts - 1); });
    }
    return;
  }
  VnLogger::info(u"[shell_services] [storeDamage] told the user of the set-aside stores: "_s + stores.join(u", "_s));
  PexaToast::showToast(context, getLocalizations(context).loginInvalidRetry());
}

void installShellServices() {
  StoreDamageNotice::setPresenter([](const QStringList& stores) { tellStoreDamageWhenShown(stores, 40); });
  NavigatorNotifier::services().isInternational = [] { return Global::isInternational(); };
  // The casting destination is open while the home page's assistance is on (the service's word).
  NavigatorNotifier::services().enableAssistance = [] {
    const HomeViewModel* home = ProviderScope::maybeRead<HomeViewModel>();
    return home != nullptr && home->enableAssistance();
  };

  IndexPageServices& index = IndexPageServices::hooks();
  index.autoLoginEnabled = [] { return RegionEnvironment::current()->autoLogin(); };
  index.finalLoginAccName = [] { return VNStore::getFinalLoginAccName(); };
  index.checkNeedSwitchLoginPage = [] { return GuideHelper::checkNeedSwitchLoginPage(); };
  TrackLog::setUserIdSource([] { return AppAccount::current().userId(); });
  // The analytics module's loading and first event wait for the first frame, which they would
  // otherwise hold back (a millisecond and a half of a start).
  index.initPackageInfoAndUsageStats = [] {
    MainStart::afterFirstFrame([] {
      AppHelper::startDetached(initPackageInfoAndUsageStats(),
                               u"[shell_services] [initPackageInfoAndUsageStats] failed: "_s);
    });
  };
  BuildLandSpaceServices::hooks().needInstallGuide = &isInstallGuideDue;
  BuildLandSpaceServices::hooks().checkAndRunNabbit = [](QWidget* context) {
    QCoro::Task<> running = NabbitManager::share().checkAndRunNabbit(context);
    Q_UNUSED(running)
  };
  AccountServices::hooks().isInstallGuideDue = &isInstallGuideDue;
  index.closeApp = [] {
    if (AppHelper::hooks().exitApp) {
      AppHelper::hooks().exitApp();
    } else {
      QCoreApplication::quit();
    }
  };

  // A channel the server takes away ends every remote feature of the session windows.
  ChannelMgrUtils::ports().onDisconnectPluginConnect = [] { return PluginManagerHelper::disconnectPluginConnect(); };
  // The server's "disconnect all" ends every connection the account manager keeps.
  ChannelMgrUtils::ports().onDisconnectAllPlugin = [] {
    [](QCoro::Task<> closing) -> QCoro::Task<> {
      try {
        co_await std::move(closing);
      } catch (const std::exception& error) {
        VnLogger::error(u"[shell_services] [onDisconnectAllPlugin] "_s + QString::fromUtf8(error.what()));
      }
    }(AccountMgrModel::disconnectAllPlugin());
  };
  // The push channel's host messages reach the host manager while the index page is there.
  index.attachHostStatus = [] {
    RemoteDeviceMgr::share().attachHostStatus(
        &_handleRemoteNotification, [](const event::RemoteState& message) { _handleRemoteStateChange(message); },
        &_handleFastcodeRecordNotification);
  };
  index.detachHostStatus = [] { RemoteDeviceMgr::share().detachHostStatus(); };
  index.attachUpgradeService = [](std::function<void()> onSyncComplete) {
    RemoteDeviceMgr::share().attachUpgradeService({}, std::move(onSyncComplete));
  };
  index.detachUpgradeService = [] { RemoteDeviceMgr::share().detachUpgradeService(); };
  index.isShowGrantView = [] {
    const auto* model = ProviderScope::maybeRead<SinglePointMgrModel>();
    return model != nullptr && model->showGrantview();
  };

  AccountServices::hooks().uploadLogout = [] { return AccountUploadLog::uploadLogout(); };

  // The sign-in flows.
  index.doAutoLogin = [] { return LoginUtils::doAutoLogin(Global::appContextOrNull()); };
  AccountHelperServices::install(std::make_shared<LoginAccountHelperServices>());
  LoginServices& login = LoginServices::get();
  login.disconnectPlugins = [] {
    AppHelper::startDetached(PluginManagerHelper::disconnectAndClosePluginConnect(),
                             u"[shell_services] [disconnectPlugins] failed: "_s);
  };
  login.isInternational = [] { return Global::isInternational(); };
  login.loadRightAd = [] {
    AppHelper::startDetached(HomeRightAdManager::instance().getHomePageRightAd(),
                             u"[shell_services] [loadRightAd] failed: "_s);
  };
  // The web pages follow the look the sign-in window shows.
  login.themeValue = [](const QWidget* context) { return ThemeUtils::isDarkMode(context) ? u"dark"_s : u"light"_s; };
  // After an automatic sign-in, the bind's host-list limit and missing network explain themselves.
  login.showUnattendedLimitDialog = []() -> QCoro::Task<bool> {
    auto showing = UnattendedDialogs::showUnattendedModeNumLimitDialog(Global::appContextOrNull());
    const bool viewList = co_await std::move(showing);
    co_return viewList;
  };
  login.navigateToDeviceList = [] { UnattendedDialogs::navigateToDeviceListPage(Global::appContextOrNull()); };
  login.showUnattendedNetworkDialog = [] {
    AppHelper::startDetached(UnattendedDialogs::showUnattendedModeNetworkDialog(Global::appContextOrNull()),
                             u"[shell_services] [showUnattendedNetworkDialog] failed: "_s);
  };
  login.showAddHostFailed = [](std::variant<int, bool> outcome) { ProcessDialog::showAddHostFailed(outcome); };
  login.closeAiConversationWindow = [] {
    AppHelper::startDetached(AppWindowCreateAiConversation::instance().closeWindow(),
                             u"[shell_services] [closeAiConversationWindow] failed: "_s);
  };

  // The exception page's strip: the main window's top bar with the device-list icons only.
  ExceptionWidget::setTopBarBuilder([](QWidget* parent) -> QWidget* {
    TopBarWidget::Options options;
    options.showSearchBar = false;
    options.showSwitchButton = false;
    options.showNotificationGroup = false;
    options.showDeviceListIcons = true;
    return new TopBarWidget(std::move(options), parent);
  });

  // The service's key report: this client's ids to the guard process, then the upgrade check.
  HomeServices::setNamedHandler(u"RpcInfoReportHelper.reportInfoToWrongProcess"_s, [] {
    AppHelper::startDetached(RpcInfoReportHelper::reportInfoToWrongProcess(),
                             u"[shell_services] [reportInfoToWrongProcess] failed: "_s);
  });
  // The service's sensitive-process reports (1499 during control, 1523 while the client runs).
  HomeServices::setNamedHandler(u"SensitiveProcessModel.ensureActionListener"_s,
                                [] { SensitiveProcessModel::share().ensureActionListener(); });
  HomeServices::setNamedItemsHandler(u"SensitiveProcessModel.alertSensitiveProcess"_s, [](const QVariantList& items) {
    const bool isRunning = !items.isEmpty() && items.first().toBool();
    AppHelper::startDetached(SensitiveProcessModel::share().alertSensitiveProcess(isRunning),
                             u"[shell_services] [alertSensitiveProcess] failed: "_s);
  });
  // The alert window's action handler is the main window's from the start.
  SensitiveProcessModel::share();
  HomeServices::setNamedHandler(u"AppHelper.checkUpgradeAndRedirect"_s, [] {
    AppHelper::startDetached(AppHelper::checkUpgradeAndRedirect(), u"[shell_services] [checkUpgradeAndRedirect] failed: "_s);
  });
  // The WeChat linking dialog of the account settings shows WeChat's QR login page.
  WechatAuthPageHooks::builder() = [](const QString& userId, WechatAuthPageHooks::OnCode onCode,
                                      WechatAuthPageHooks::OnError onError, QWidget* parent) -> QWidget* {
    return new WechatAuthPage(userId, std::move(onCode), std::move(onError), parent);
  };
  // The invitation to register after this PC was controlled while nobody is signed in.
  RegisterGuideDialogManager::Host guide;
  guide.bringToFront = [] {
    QWidget* root = Global::appContextOrNull();
    QWidget* window = root != nullptr ? root->window() : nullptr;
    if (window == nullptr) return;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
  };
  guide.rootContext = [] { return Global::appContextOrNull(); };
  guide.openGuide = &RegisterGuideWebviewWidget::openGuide;
  RegisterGuideDialogManager::share().setHost(std::move(guide));
  // The first-install guide: at start-up, on entering the home, settings or activity tab while it
  // is due, and after a sign-in.
  GuideWidget::installSteps(&BetaInvitedViewModel::checkBetaInvite);
  // The update settings' beta switch joins and leaves through the invitation's owner.
  BetaProgramActions::get() = {.joinBetaProgram = &BetaInvitedViewModel::joinBetaProgram,
                               .leaveBetaProgram = &BetaInvitedViewModel::leaveBetaProgram};
  const auto installGuide = [](QWidget* context) {
    QCoro::Task<> running = GuideHelper::installGuide(context);
    Q_UNUSED(running);
  };
  IndexPageServices::hooks().installGuide = installGuide;
  BuildLandSpaceServices::hooks().installGuide = installGuide;
  AccountServices::hooks().installGuide = installGuide;
}

}  // namespace vn::app
