#include "account_feature_services.h"

#include <memory>

#include "account_services.h"
#include "app_helper.h"
#include "auth_verification_page.h"
#include "channel_mgr_utils.h"
#include "credit_app_auth_manager.h"
#include "credit_app_auth_model.h"
#include "credit_apply_open_notify_coordinator.h"
#include "extend_screen_controlled.h"
#include "extend_screen_model.h"
#include "firmware_upgrade_widget.h"
#include "personal_credit_lifecycle_coordinator.h"
#include "hardware_ad_view_model.h"
#include "home_services.h"
#include "hardware_detail_view_model.h"
#include "hardware_view_model.h"
#include "host_manager_vm.h"
#include "host_utils.h"
#include "lock_app_mgr.h"
#include "operation_item_widget.h"
#include "partner_product_startup.h"
#include "login_services.h"
#include "ad/ad_engine.h"
#include "advert_op_utils.h"
#include "pexa_normal_page.h"
#include "pexa_router.h"
#include "plugin_manager_helper.h"
#include "plugins_widget.h"
#include "provider_scope.h"
#include "rpc_info_report_helper.h"
#include "port_forward_dialog_utils.h"
#include "projection_view_model.h"
#include "set_port_forward_dialog.h"
#include "single_device_services.h"
#include "sdk_bridge.h"
#include "single_point_mgr_model.h"
#include "vn_host.h"
#include "vn_rc_config.h"
#include "login_flow_status.h"
#include "vn_account_mgr.h"
#include "vn_single_point_mgr.h"
#include "vn_wechat_mgr.h"
#include "app_wechat_bind_widget.h"
#include "message_owners.h"
#include "wechat_binding.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

void detach(QCoro::Task<> task, const QString& name) {
  AppHelper::startDetached(std::move(task), u"[account_feature_services] ["_s + name + u"] failed: "_s);
}

// The second-factor page over the whole window; the page below stays visible behind its card.
QCoro::Task<bool> showVerificationPage(QWidget* context) {
  auto page = std::make_shared<PexaNormalPage>(
      [](QWidget* parent) -> QWidget* { return new AuthVerificationPage(parent); }, u"/authverify"_s,
      /*opaque=*/false);
  const QVariant result = co_await PexaRouter::push(context, page, /*isFullScreen=*/true);
  co_return result.toBool();
}

void installSinglePoint() {
  SinglePointModelServices& single = SinglePointModelServices::get();
  single.hasPluginConnectWindow = [] { return PluginManagerHelper::hasPluginConnectWindow(); };
  single.abortChannel = [] { ChannelMgrUtils::abortChannel(); };
  single.showVerificationPage = &showVerificationPage;

  AccountServices& account = AccountServices::hooks();
  // Every sign-in sets the account manager's flow, so it still names the one that just finished.
  account.isAutomaticSignIn = [] { return VNAccountMgr::share().loginFlowStatus() == LoginFlowStatus::autoLogin; };
  account.refreshSinglePointStatus = [] {
    detach(VNSinglePointMgr::share().getSinglePointStatus(SinglePointModelServices::get().clientId(), true),
           u"refreshSinglePointStatus"_s);
  };
  // Reading the single-point model makes it, so its push handlers are attached from the first
  // sign-in on. The host list forgets the previous account's hosts, and a device page on screen
  // loads the new account's.
  account.resetAccountViewModels = [](QWidget*) {
    if (auto* model = ProviderScope::maybeRead<SinglePointMgrModel>()) model->reset();
    if (auto* hosts = ProviderScope::maybeRead<HostManagerVm>()) hosts->resetInitFlag();
    // The hardware tab forgets the previous account's list, selection and closed ad.
    if (auto* hardware = ProviderScope::maybeRead<HardwareViewModel>()) hardware->changeInit();
    if (auto* ads = ProviderScope::maybeRead<HardwareAdViewModel>()) ads->changeInit();
    if (auto* detail = ProviderScope::maybeRead<HardwareDetailViewModel>()) detail->changeInit();
    // The casting page forgets the previous account's cast code, picture and refresh count.
    if (auto* projection = ProviderScope::maybeRead<ProjectionViewModel>()) projection->resetProjection();
  };
}

void installAppLock() {
  AccountServices& account = AccountServices::hooks();
  account.checkLockApp = [] { detach(LockAppMgr::share().checkLockApp(), u"checkLockApp"_s); };
  // The account name is read before the first wait, so the lock cleared is the signing-out one's.
  account.resetAppLock = [] { detach(LockAppMgr::share().resetAppLock(), u"resetAppLock"_s); };
  AppHelper::Hooks& app = AppHelper::hooks();
  app.configSteps = [previous = app.configSteps] {
    if (previous) previous();
    VNRcConfig::share()->addListener(LockAppMgr::shared());
  };
}

void installPasswordFreeBridge() {
  LoginServices& login = LoginServices::get();
  login.sdkSendLoginWhenLoggedIn = [] {
    detach(
        []() -> QCoro::Task<> {
          const bool sent = co_await SdkBridge::instance().ensureAndSendLoginWhenLoggedIn();
          Q_UNUSED(sent);
        }(),
        u"sdkSendLoginWhenLoggedIn"_s);
  };
  login.sdkSendLogout = [] { SdkBridge::instance().sendLogout(); };
}

// What a sign-out leaves behind of the account: its open forwarding rules, and the service's
// guard, which learns that no user is signed in any more.
void installSignOutSteps() {
  AccountServices& account = AccountServices::hooks();
  account.closePortForwardDialog = [] { SetPortForwardDialog::closeIfShowing(); };
  // The pages that show ads load theirs again for nobody signed in.
  account.sendAdNotificationFalse = [] { AdverListenMgr::getInstance().sendNotification(false); };
  // The ad clicked before the sign-in opens once the account is signed in.
  account.openAdvert = [](QWidget* context, const QVariant& advert) { AdvertOpUtils::openKept(context, advert); };
  account.reportInfoToWrongProcess = [](bool logout) {
    detach(RpcInfoReportHelper::reportInfoToWrongProcess(logout), u"reportInfoToWrongProcess"_s);
  };
}

// Remote-access authorisation around an account: after a sign-in that is no account switch, the
// first sign-in's clean-up and the waiting first-authorisation dialog; on a sign-out or an account
// switch, the pending apply-open notices and their open page go, and the incoming password-free
// requests of the account with them.
void installCreditAccountSteps() {
  LoginServices::get().creditAfterLogin = [] {
    detach(CreditAppAuthModel::_instance().judgeIsNeedDeleteCreditInfo(), u"judgeIsNeedDeleteCreditInfo"_s);
    detach(CreditAppAuthModel::_instance().syncCreditFirstShowAccount(), u"syncCreditFirstShowAccount"_s);
    CreditAppAuthManager::_instance().showCreditWaitPage();
  };
  // The home page's notices: this PC bound without a verification method, and the service's
  // change of the authorisation method (message 1257: its second and third items).
  HomeServices::setNamedHandler(u"CreditAppAuthModel.showFirstCreditAppAuthDialog"_s, [] {
    detach(
        []() -> QCoro::Task<> {
          QCoro::Task<bool> showing = CreditAppAuthModel::_instance().showFirstCreditAppAuthDialog();
          co_await std::move(showing);
        }(),
        u"showFirstCreditAppAuthDialog"_s);
  });
  HomeServices::setNamedItemsHandler(u"CreditAppAuthModel.creditOpenMethod"_s, [](const QVariantList& items) {
    if (items.size() < 2) return;
    CreditAppAuthModel::_instance().creditOpenMethod(items.at(0).toInt(), items.at(1).toInt());
  });
  AccountServices::hooks().creditNotifyReset = [] { CreditApplyOpenNotifyCoordinator::share().reset(); };
  AccountServices::hooks().creditSessionReady = [] { PersonalCreditLifecycleCoordinator::share().onAccountSessionReady(); };
  AccountServices::hooks().creditAccountCleared = [](const QString& userId) {
    PersonalCreditLifecycleCoordinator::share().onAccountCleared(userId);
  };
}

// The port-forward item of the single-host view opens the rule dialog (or the running session).
void installPortForwardEntry() {
  SingleDeviceServices::hooks().showPortForwardSettings = [](QWidget* context, const PluginItemModel& item,
                                                             const std::shared_ptr<VNHost>& host) {
    detach(PortForwardDialogUtils::showPortForwardSettingDialog(item, host, context), u"showPortForwardSettings"_s);
  };
}

// The feature panel's firmware entry of a host's bound hardware opens the device's firmware page,
// which asks for the offer itself.
void installHostFirmwareEntry() {
  PluginsWidgetServices::hooks().firmwarePage = [](QWidget* parent, const std::shared_ptr<VNHost>& host,
                                                   std::function<void()> back) -> QWidget* {
    std::shared_ptr<WakeupDeviceItem> device = host ? host->hardwareInfo() : nullptr;
    if (!device) return nullptr;
    return new FirmwareUpgradeWidget(device, std::move(back), std::nullopt, parent);
  };
}

}  // namespace

// The extended screen's model behind the host views and the account: the single-host view's
// flags, start and stop, the host rows' running flag, and a fresh QR code for a new account.
void installExtendScreenSteps() {
  const auto stateType = [](const QString& name) {
    if (name == u"appScan"_s) return ExtendScreenStateType::appScan;
    if (name == u"deviceList"_s) return ExtendScreenStateType::deviceList;
    if (name == u"singleDevice"_s) return ExtendScreenStateType::singleDevice;
    return ExtendScreenStateType::void_;
  };
  SingleDeviceServices& single = SingleDeviceServices::hooks();
  single.isExtendScreenNow = [](const VNHost& host) {
    return ExtendScreenModel::share().isExtendScreenNowByRemoteId(host);
  };
  single.isExtendScreenStarting = [](const VNHost& host) { return host.extendScreenStarting; };
  single.setStateForExtendScreen = [stateType](const QString& type, std::function<void(std::function<void()>)> hook) {
    ExtendScreenModel::share().setStateForExtendScreen(stateType(type), std::move(hook));
  };
  single.clearStateForExtendScreen = [stateType](const QString& type) {
    ExtendScreenModel::share().clearSetStateForExtendScreen(stateType(type));
  };
  single.prepareExtendScreen = [](QWidget* context, std::shared_ptr<VNHost> host) -> QCoro::Task<bool> {
    co_return ExtendScreenModel::share().prepareExtendScreen(context, std::move(host));
  };
  single.checkExtendScreenForApi = [](QWidget* context, std::shared_ptr<VNHost> host, QString fastcode) {
    return ExtendScreenModel::share().checkExtendScreenForApi(context, std::move(host), std::move(fastcode));
  };
  single.extendScreenStop = [] { ExtendScreenModel::share().extendScreenStop(); };
  single.isExtendScreenStopping = [] { return ExtendScreenModel::share().isStopping(); };
  single.showExtendScreenStopConfirm = [](QWidget* context, bool, std::function<void()> onConfirm) {
    ExtendScreenStopConfirm::show(context, std::move(onConfirm));
  };
  OperationItemWidget::hooks().isExtendScreenNow = [](const VNHost& host) {
    return ExtendScreenModel::share().isExtendScreenNowByRemoteId(host);
  };
  AccountServices::hooks().regenerateExtendScreenQrCode = [] {
    ExtendScreenModel& model = ExtendScreenModel::share();
    if (!model.hasStateCallback(ExtendScreenStateType::appScan) &&
        !model.hasStateCallback(ExtendScreenStateType::deviceList) &&
        !model.hasStateCallback(ExtendScreenStateType::singleDevice)) {
      return;
    }
    detach(model.generateExtendScreenQrCode(), u"generateExtendScreenQrCode"_s);
  };
}

void installAccountFeatureServices() {
  // A sign-in of another account, an account switch and a sign-out read the remote-control
  // settings again, so the per-account ones (shared folders, device-list binding, app lock) are
  // the new account's before a page shows or stores them.
  AccountServices::hooks().reloadRcConfig = [] {
    detach(VNRcConfig::share()->loadVnrcConfig(true), u"reloadRcConfig"_s);
  };
  installExtendScreenSteps();
  installSinglePoint();
  installSignOutSteps();
  installPortForwardEntry();
  installHostFirmwareEntry();
  installAppLock();
  installPasswordFreeBridge();
  installCreditAccountSteps();
  installPartnerProductSteps();
  AccountServices::hooks().getWxHasBindByApptype = []() -> QCoro::Task<> {
    // The flag the binding dialog reads; a failed ask leaves it as it was.
    const bool answered = co_await VNWechatMgr::share().getWxHasBindByApptype();
    Q_UNUSED(answered);
  };
  AccountServices::hooks().showBindingDialog = [](QWidget* context, bool force, bool hideNolongerTips) {
    QCoro::Task<> showing = WechatBinding::showBindingDialog(context, force, hideNolongerTips);
    Q_UNUSED(showing);
  };
  AppWechatBindPopup::install(&AppWechatBindWidget::showBindPopup);
  // A network fault closes the host panels of the device page and its about panel.
  AccountServices::hooks().closeHostPanels = [] {
    HostUtils::hostDetailExpand();
    if (auto* hosts = ProviderScope::maybeRead<HostManagerVm>()) hosts->setShowAboutPopup(false);
  };
}

}  // namespace vn::app
