#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>

#include "track_log.h"

class BoolValueNotifier;
class QWidget;

// What the wide frame asks of parts that other subsystems own; their owners point each hook at
// their part at start-up. An empty hook skips the step (a read gives the default named), and an
// empty builder leaves a stand-in in the slot.
struct BuildLandSpaceServices {
  // HostManagerVm's about-panel flag (setShowAboutPopup and its notification). Default: a flag of
  // the frame's own.
  std::function<BoolValueNotifier&()> aboutPopupFlag;
  // SinglePointMgrModel's grant-view flag; none: no single-point model.
  std::function<BoolValueNotifier*()> grantViewFlag;
  // ShowGuideNotifier's need-install-guide flag; none: no notifier.
  std::function<bool()> needInstallGuide;
  // GuideHelper.installGuide.
  std::function<void(QWidget* context)> installGuide;
  // NabbitManager.checkAndRunNabbit.
  std::function<void(QWidget* context)> checkAndRunNabbit;
  // BlacklistDialogManager.showWebviewDialog.
  std::function<void(QWidget* context, const QString& tab)> showBlacklistDialog;
  // The international flag. Default: ApiManager's.
  std::function<bool()> isInternational;
  // PexaUrlLauncher.openBrowser. Default: the kit's launcher.
  std::function<void(const QUrl& url)> openBrowser;
  // TrackLog.sendDataAnalysisEvent. Default: TrackLog's.
  std::function<void(const TrackLog::Event& event)> sendAnalytics;

  // The account panel (InfoWidget, 320 wide), given whether its data are not ready and the
  // callback that shows the download page.
  std::function<QWidget*(bool notReady, std::function<void()> onShowDownloadPage, QWidget* parent)> accountPanel;
  // The download manager page (MyDownloadFileManagerPage), given its back callback.
  std::function<QWidget*(std::function<void()> onBack, QWidget* parent)> downloadPage;
  // The host search list (DeviceSearchListWidget), given the switch-button flag and the close.
  std::function<QWidget*(bool showSwitchButton, std::function<void()> onClose, QWidget* parent)> searchList;

  static BuildLandSpaceServices& hooks();
  static void reset();
  // The frame's own about-panel flag, used while no host list view model is installed.
  static BoolValueNotifier& fallbackAboutPopupFlag();
  // The hook's flag, else the fallback.
  static BoolValueNotifier& aboutPopup();
};
