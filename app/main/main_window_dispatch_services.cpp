#include "main_window_dispatch_services.h"

#include "ad/ad_engine.h"
#include "app_helper.h"
#include "auto_unlock_model.h"
#include "feature_notification_service.h"
#include "global.h"
#include "multi_window.h"
#include "navigator_notifier.h"
#include "quick_start_seamless.h"
#include "setup_anchor.h"
#include "shell_events.h"
#include "token_refresh_utils.h"
#include "tray_manager_service.h"
#include "ub_badge_create_manager.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_event_bus.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<MainWindowDispatchServices>& installed() {
  static std::shared_ptr<MainWindowDispatchServices> services;
  return services;
}

}  // namespace

std::shared_ptr<MainWindowDispatchServices> makeDefaultMainWindowDispatchServices() {
  return std::shared_ptr<MainWindowDispatchServices>(new MainWindowDispatchServices());
}

MainWindowDispatchServices& MainWindowDispatchServices::instance() {
  std::shared_ptr<MainWindowDispatchServices>& services = installed();
  if (!services) services = makeDefaultMainWindowDispatchServices();
  return *services;
}

void MainWindowDispatchServices::install(std::shared_ptr<MainWindowDispatchServices> services) {
  installed() = std::move(services);
}

void MainWindowDispatchServices::trayMenuAddSeamless() { TrayWindowManager::instance().trayMenuAddSeamless(); }

void MainWindowDispatchServices::setTraySeamlessFlag() { TrayWindowManager::instance().setShowSeamlessEntry(true); }

void MainWindowDispatchServices::seamlessInit() { QuickStartSeamless::_instance().init(); }

void MainWindowDispatchServices::recordStartedSeamless(const QString& remoteId) {
  QuickStartSeamless::_instance().statisticsStartSeamlessCount(false, remoteId);
}

void MainWindowDispatchServices::showSeamlessTips(const QString& title, const QString& text) {
  QuickStartSeamless::_instance().showTips(title, text);
}

void MainWindowDispatchServices::addSeamlessmark() {
  vn::app::AppHelper::startDetached(QuickStartSeamless::_instance().addSeamlessmark(),
                           u"[quick_start_seamless] [addSeamlessmark] "_s);
}

void MainWindowDispatchServices::clearCurrentSeamlessmark() {
  vn::app::AppHelper::startDetached(QuickStartSeamless::_instance().clearCurrentSeamlessmark(),
                           u"[quick_start_seamless] [clearCurrentSeamlessmark] "_s);
}

QCoro::Task<QString> MainWindowDispatchServices::getAccessToken() {
  co_return co_await TokenRefreshUtils::getAccessToken();
}

QCoro::Task<QString> MainWindowDispatchServices::getAndRefreshToken() {
  co_return co_await TokenRefreshUtils::getAndRefreshToken();
}

namespace {

// Only an account the manager signed in is handed to sub-windows: one still signing in or one
// that failed has no token the sub-window could use with its ids.
std::shared_ptr<VNAccount> signedInAccount() {
  VNAccountMgr& manager = VNAccountMgr::share();
  if (!manager.isLoginSuccess()) return nullptr;
  return manager.currentAccount();
}

std::optional<QString> nonEmpty(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<QString> MainWindowDispatchServices::accountName() {
  const auto account = signedInAccount();
  return account ? nonEmpty(account->name()) : std::nullopt;
}

std::optional<QString> MainWindowDispatchServices::clientId() {
  const auto account = signedInAccount();
  if (!account) return std::nullopt;
  // The id the account signed in with; an account from before ids were kept per account signed
  // in with this installation's.
  if (account->clientId() && !account->clientId()->isEmpty()) return account->clientId();
  return VNAccountMgr::share().clientId();
}

std::optional<QString> MainWindowDispatchServices::userId() {
  const auto account = signedInAccount();
  return account ? nonEmpty(account->userid()) : std::nullopt;
}

std::optional<QString> MainWindowDispatchServices::email() {
  const auto account = signedInAccount();
  return account ? nonEmpty(account->email()) : std::nullopt;
}

// This device's partner ID as the local service last reported it, while an account is signed in.
std::optional<QString> MainWindowDispatchServices::localFastcode() {
  if (!signedInAccount()) return std::nullopt;
  const std::optional<VnrcLoginInfo>& info = VNAccountMgr::share().rpcLoginInfo();
  return info ? nonEmpty(info->fastcode) : std::nullopt;
}

QCoro::Task<> MainWindowDispatchServices::centerOnPointerDisplay() {
  if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
    co_await vn::toolkit::WindowController(*host, 0).center(vn::toolkit::MonitorPlacement::mouse);
  }
}

QCoro::Task<> MainWindowDispatchServices::setAlwaysOnTop(bool on) {
  // The window operations have no always-on-top yet; the window manager's owner adds it.
  Q_UNUSED(on)
  co_return;
}

void MainWindowDispatchServices::openFolderMappingSetting() {
  const SetupAnchor anchor{SetupNavigationHandlerType::control, SetupAnchorNames::folderMapping};
  // The anchor rides with the tab change for a settings page built by it, and is published for
  // one already shown, which takes no route entry.
  NavigatorNotifier::changeTab(Global::appContextOrNull(), DestinationHandlerType::setup, QVariant::fromValue(anchor));
  VNEventBus::publish(SetupLocationEvent(anchor));
}

QCoro::Task<> MainWindowDispatchServices::showMainWindow() {
  if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
    co_await vn::toolkit::WindowController(*host, 0).show();
  }
}

QCoro::Task<> MainWindowDispatchServices::showExistingWindow(QString windowId) {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  bool ok = false;
  const qint64 id = windowId.toLongLong(&ok);
  if (host == nullptr || !ok) co_return;
  vn::toolkit::WindowController window(*host, id);
  co_await window.show();
  co_await window.outDock();
}

QCoro::Task<> MainWindowDispatchServices::openBlackBadgeWindow(QString keyCode,
                                                               QCborMap startValues) {
  // The notice windows' creator belongs to the controlled side's windows, not in place yet.
  Q_UNUSED(keyCode) Q_UNUSED(startValues)
  co_return;
}

QCoro::Task<QString> MainWindowDispatchServices::dealCredForSystem(int type, QString accountName,
                                                                  QString remoteId,
                                                                  QString password) {
  return AutoUnlockModel::share().dealCredForSystem(type, std::move(accountName), std::move(remoteId),
                                                    std::move(password));
}

void MainWindowDispatchServices::startCloudRecordVideo(const QCborMap& payload) {
  FeatureNotificationService::share().handleStartCloudRecordVideo(payload);
}

void MainWindowDispatchServices::uploadCloudRecordVideo(const QCborMap& payload) {
  vn::app::AppHelper::startDetached(FeatureNotificationService::share().handleUploadCloudRecordVideo(payload),
                           u"[main_window_dispatch_services] [uploadCloudRecordVideo] "_s);
}

// As the start-up pop-up: unless the user asked not to be reminded for seven days, the position's
// ad opens in the ad pop-up at the bottom right.
void MainWindowDispatchServices::showEndSessionAd() {
  vn::app::AppHelper::startDetached(
      []() -> QCoro::Task<> {
        const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
        if (!tool) co_return;
        QString position = u"VN_UIKIT_REMOTE_END"_s;
        const bool may = co_await tool->couldShow(position);
        if (!may) co_return;
        std::optional<int> noDelay = 0;
        const std::optional<AdvertisementInfo> ad = co_await tool->getAdInfo(std::move(position), noDelay, false);
        if (!ad) co_return;
        UbwAdWindowArguments window;
        window.picUrl = ad->mediaUrl.value_or(QString());
        window.jumpUrl = ad->trackUrl;
        window.target = ad->target;
        window.trackUrl = ad->trackUrl;
        window.landingUrl = ad->landingUrl;
        window.mediaId = ad->mediaId.value_or(0);
        window.positionId = ad->positionId.value_or(0);
        window.bannerId = ad->bannerId.value_or(0);
        window.userId = ad->userId;
        window.adType = ad->adType;
        window.advertisementId = ad->advertisementId;
        co_await UBBadgeCreateManager::share().createAdvertisingSubWindow(std::move(window));
      }(),
      u"[main_window_dispatch_services] [showEndSessionAd] "_s);
}

void MainWindowDispatchServices::showRecordingNotice(const QCborMap& payload) {
  FeatureNotificationService::share().handleShowDialog(payload);
}
