#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

// What the account subscriptions ask of the subsystems around them; start-up points each hook at
// its owner. An empty hook skips its step. Hooks marked "may throw" are guarded where the steps
// say so.
struct AccountServices {
  // --- app data of the previous account (initAppData)
  // ExtensionUpdateOnVNRcConfig.loadRcConfig(true).
  std::function<void()> reloadRcConfig;
  // The view models of the provider scope: HostManagerVm.resetInitFlag, the three hardware
  // models, UpgradeSetupViewModel.reset, SinglePointMgrModel.reset, HomeViewModel.resetHome,
  // DeviceListViewModel.initSingleDevice, ProjectionViewModel.resetProjection.
  std::function<void(QWidget* context)> resetAccountViewModels;
  // The loaded server-side user configuration (VNUserConfigMgr).
  std::function<void()> clearUserConfig;
  // QflNetworkViewModel and FncViewModel: resetAccountState.
  std::function<void()> resetPartnerAccountState;

  // --- after a sign-in or switch
  // Whether the sign-in just finished is the automatic one (the account manager's sign-in flow
  // `autoLogin`); empty: none is.
  std::function<bool()> isAutomaticSignIn;
  // RpcStatusHelper.checkRpcStatusIsOnline: calls back once the service link is online.
  std::function<void(std::function<void()> onOnline)> checkRpcStatusIsOnline;
  // UpgradeSetupViewModel.checkAppUpgrade (not forced).
  std::function<void()> checkAppUpgrade;
  // RpcInfoReportHelper.reportClientApi and reportInfoToWrongProcess(logout).
  std::function<void()> reportClientApi;
  std::function<void(bool logout)> reportInfoToWrongProcess;
  // loginUsageStats with the user id (may throw; ignored).
  std::function<void(const QString& userId)> loginUsageStats;
  // VNSinglePointMgr.getSinglePointStatus(forceRefresh: true) of this PC's client id.
  std::function<void()> refreshSinglePointStatus;
  // QuickStartSeamless: restore the account's shortcuts, or delete its desktop shortcut.
  std::function<void()> restoreSeamlessShortcuts;
  std::function<void(const QString& accountName)> clearQuickDesktop;
  // LockAppMgr: checkLockApp after a sign-in, resetAppLock (may throw).
  std::function<void()> checkLockApp;
  std::function<void()> resetAppLock;
  // ExtensionHomeFcHistoryViewModel.loadHistoryByLogin.
  std::function<void()> loadFastCodeHistory;
  // PersonalCreditLifecycleCoordinator and CreditApplyOpenNotifyCoordinator.
  std::function<void()> creditSessionReady;
  std::function<void(const QString& userId)> creditAccountCleared;
  std::function<void()> creditNotifyReset;
  // ExtendScreenModel: regenerate the QR code of every registered view.
  std::function<void()> regenerateExtendScreenQrCode;
  // CloudStorageProcessManager: clean up every cloud-disk helper process.
  std::function<void()> clearCloudStorageProcesses;
  // UserAgentUtils.getAppVersion and VNUpgradeMgr.checkAppNewVersion with the beta flag.
  std::function<QCoro::Task<>()> checkAppNewVersion;
  // VNUserCommonConfigMgr.loadCommonModuleConfig, handed to the partner products' models.
  std::function<void()> syncUserConfigToViewModels;
  // TrayWindowManager.updateState.
  std::function<void(bool isLogin)> updateTrayState;

  // --- sign-out
  // SetPortForwardDialog.closeIfShowing.
  std::function<void()> closePortForwardDialog;
  // AccountUploadLog.uploadLogout.
  std::function<QCoro::Task<>()> uploadLogout;
  // AdverListenMgr.sendNotification(false) on the default ad stream.
  std::function<void()> sendAdNotificationFalse;

  // --- redirect after a sign-in
  // ShowGuideNotifier says the install guide is due; GuideHelper.installGuide shows it.
  std::function<bool()> isInstallGuideDue;
  std::function<void(QWidget* context)> installGuide;
  // AdvertOpUtils.onPressAdvertisement with the ad kept from before the sign-in.
  std::function<void(QWidget* context, const QVariant& advert)> openAdvert;

  // --- other subscriptions of initAppEventBus
  // VNWechatMgr.getWxHasBindByApptype, then WechatBinding.showBindingDialog.
  std::function<QCoro::Task<>()> getWxHasBindByApptype;
  std::function<void(QWidget* context, bool force, bool hideNolongerTips)> showBindingDialog;
  // HostUtils.hostDetailExpand(false) and HostManagerVm.setShowAboutPopup(false) (may throw).
  std::function<void()> closeHostPanels;

  static AccountServices& hooks();
  static void reset();
};
