#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ExceptionEvent;
class QWidget;

// What the index page asks of parts that other subsystems own; start-up points each hook at its
// owner. Every hook may be empty: the step is then skipped (a read gives the default named).
struct IndexPageServices {
  // GuideHelper.checkNeedSwitchLoginPage. Default: false.
  std::function<QCoro::Task<bool>()> checkNeedSwitchLoginPage;
  // PexaThemeFunction.setDark.
  std::function<void()> setDarkTheme;
  // The automatic sign-in setting of VNRcConfig. Default: false.
  std::function<bool()> autoLoginEnabled;
  // VNStore.getFinalLoginAccName. Default: none.
  std::function<QCoro::Task<std::optional<QString>>()> finalLoginAccName;
  // HostManagerVm.setLoaded.
  std::function<void()> hostListSetLoaded;
  // The account centre's reload (InfoViewModel: service info, coupons, orders, binding).
  std::function<QCoro::Task<>()> loadAccountInfo;
  // LoginUtils.doAutoLogin with the reason "network_online".
  std::function<QCoro::Task<>()> doAutoLogin;
  // TrayWindowManager.updateExceptionEvent.
  std::function<void(const ExceptionEvent& event)> trayUpdateExceptionEvent;
  // ExpandNotification.handleWindowSize.
  std::function<void()> expandNotificationHandleWindowSize;
  // The layout flag on windowExBus (WindowExchangeEvent), fired on every frame build.
  std::function<void(bool isLandscape)> fireWindowExchange;
  // Package information and usage statistics at start (ShellHelper, KCustomizeInfo, TrackLog).
  std::function<void()> initPackageInfoAndUsageStats;
  // After the first frame: the install guide, the host-status and upgrade-service handlers.
  std::function<void(QWidget* context)> installGuide;
  std::function<void()> attachHostStatus;
  std::function<void()> detachHostStatus;
  // Registers the upgrade service's sync-complete handler; detach removes it.
  std::function<void(std::function<void()> onSyncComplete)> attachUpgradeService;
  std::function<void()> detachUpgradeService;
  // NotifySubWindowsUpdateService.notifyUpdateService and the toolkit page's pending reload.
  std::function<void()> notifySubWindowsUpdateService;
  std::function<void()> markToolkitPendingReload;
  // SinglePointMgrModel shows its grant view (hides the search box on the device list).
  std::function<bool()> isShowGrantView;
  // Closes the app after a second back press (system navigator pop, then the process exit).
  std::function<void()> closeApp;

  static IndexPageServices& hooks();
  static void reset();
};
