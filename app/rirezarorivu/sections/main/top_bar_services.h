#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

#include "track_log.h"

class BoolValueNotifier;
class QWidget;

// What the top bar asks of parts that other subsystems own; their owners point each hook at their
// part at start-up. An empty hook skips the step, and a read gives the default named.
struct TopBarServices {
  // The international flag. Default: ApiManager's.
  std::function<bool()> isInternational;
  // TrackLog.sendDataAnalysisEvent. Default: TrackLog's.
  std::function<void(const TrackLog::Event& event)> sendAnalytics;
  // The usage-analytics sign-in with the user id. Default: the core link's.
  std::function<void(const QString& userId)> loginUsageStats;
  // ExtensionServiceOnVNAccount.hasCalledToday. Default: false.
  std::function<bool(const QString& userId)> hasCalledToday;
  // Whether an account exists. Default: false.
  std::function<bool()> hasAccount;
  // loadExtensionServiceInfo(force: true) on the current account. Default: nothing.
  std::function<QCoro::Task<>()> loadExtensionServiceInfo;
  // The advertising-message setting (VNRcConfig advertMessage). Default: the settings model's, off
  // while unset.
  std::function<bool()> advertMessage;

  // Pushes FeedbackPage as "/feedback" and answers what it returns. Default: false at once.
  std::function<QCoro::Task<bool>(QWidget* context)> pushFeedbackPage;
  // Shows SwitchVersionDownloadWidget in a dialog a tap outside does not close.
  std::function<void(QWidget* context)> showSwitchVersionDownload;

  // DeviceListViewModel: true while the show type is `list`. Default: a flag of the bar's own (true).
  std::function<BoolValueNotifier&()> listShowTypeFlag;
  // SinglePointMgrModel's grant-view flag; none: no single-point model.
  std::function<BoolValueNotifier*()> grantViewFlag;
  // HostManagerVm's group-shown flag. Default: a flag of the bar's own, read from the stored
  // hostListShowGroup at first use.
  std::function<BoolValueNotifier&()> groupShownFlag;
  // Stores hostListShowGroup for the signed-in account (not awaited). Default: VNConfig's.
  std::function<void(bool shown)> storeHostListShowGroup;
  // The preference group_toggle_guide. Default: GeneralConfigRpc's.
  std::function<QCoro::Task<bool>()> getGroupToggleGuide;
  std::function<void()> setGroupToggleGuide;
  // AddDeviceIconWidget with its menu opening to the right and below; none: no icon.
  std::function<QWidget*(QWidget* parent)> addDeviceIcon;

  static TopBarServices& hooks();
  static void reset();

  // The hooks' values, with their defaults.
  static bool international();
  static void analytics(const QString& page, const QString& action, const QString& value = {});
  static BoolValueNotifier& listShowType();
  static BoolValueNotifier& groupShown();
};
