#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_type.h"

class BubbleMenuItemModel;
class RdFloatingSubMenuLayer;
class VirtualMouseOverlay;
class VirtualMousePointerModeWidget;
class MultipleTabMenuController;
class PexaBubbleMenu;
class QLabel;
class SmartZAutoRemindPopup;
class RemoteDesktopVM;
class RemoteDesktopWidgetSurfaceViewPc;
class MacOsDesktopSwitchButtons;
class RdSplitScreenGuideWidget;
class RdWhiteBoardSessionAdapter;
class WhiteBoardDcWidget;
struct BubbleMenuItemModel;
class RdOhosTextInputWidget;
class TabVisibilityNotifier;

namespace vn::toolkit {
class Timer;
}

// Stand-ins a test may put in for the view model's shortcut texts of the remote-mouse tip and the
// mobile keys of the Android bar; an empty member is the view model itself.
struct RemoteDesktopWidgetHooks {
  static RemoteDesktopWidgetHooks& instance();

  // "increase", "decrease", "closeRemoteMouse", "showTip" → the shortcut's text.
  std::function<QString(RemoteDesktopVM& viewModel, const QString& which)> shortcutText;
  // "home", "menu", "back".
  std::function<void(RemoteDesktopVM& viewModel, const QString& key)> sendMobileKey;
};

// The screen of one remote-desktop session inside a session window: it makes the session's view
// model, follows the window's size, and stacks the remote screen with the session's tips, the
// phone-and-tablet side panel, the Android bottom bar and, on a KVM host without a video signal,
// the no-signal and wake-up views. It never closes its session itself: leaving goes through the
// menus' quit dialog, whose opener it hands to the connect screen.
class RemoteDesktopWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QString windowKeyCode;
    QString remoteId;
    bool isSplitScreenWindow = false;
    PluginType pluginType = PluginType::desktop;
    // Receives, once, the function that opens the quit dialog.
    std::function<void(std::function<void()> showQuitDialog)> onQuitDialogReady;
    std::optional<QString> seamlessParam;
    std::optional<qint64> connectStartTime;
    double floatingMenuTop = 0;
    std::optional<QString> systemPassword;
    std::optional<int> channelId;
    std::function<void(int)> onSwitchServerLine;
    std::optional<int> serverLine;
    std::optional<QList<qint64>> availableServerLines;
    // The window's tab controller and this tab's visibility; read from the enclosing session
    // window when not given.
    QPointer<MultipleTabMenuController> multipleTabController;
    QPointer<TabVisibilityNotifier> tabVisibilityNotifier;
  };

  static constexpr int kSidePanelWidth = 280;
  static constexpr int kEdge = 30;
  static constexpr int kBottomBarWidth = 320;
  static constexpr int kBottomBarHeight = 40;
  static constexpr int kMetricsDebounceMs = 50;
  static constexpr int kEdgeHideMs = 300;
  // The session menus' display and security groups.
  static constexpr int kDisplayMenuId = 100;
  static constexpr int kSecurityMenuId = 800;

  explicit RemoteDesktopWidget(Params params, QWidget* parent = nullptr);
  ~RemoteDesktopWidget() override;

  std::shared_ptr<RemoteDesktopVM> viewModel() const { return _viewModel; }
  RemoteDesktopWidgetSurfaceViewPc* surfaceView() const { return _surfaceView; }
  // The number of times the debounced metrics handler ran.
  int metricsRuns() const { return _metricsRuns; }
  bool isPointerNearBottom() const { return _isPointerNearBottom; }
  bool isPointerNearTop() const { return _isPointerNearTop; }
  bool isWakeUpLoading() const { return _isWakeUpLoading; }
  // Opens the menus' quit dialog (the back navigation and the connect screen's cancel).
  void showQuitDialog();
  // Applies the view model's state to the layers (a rebuild).
  void rebuild();
  // The edge rule of Android hosts for a pointer at `y` of the session stack.
  void onSessionHover(double y);

  // The enclosing session window's tab controller and visibility of `widget`'s tab.
  static std::pair<MultipleTabMenuController*, TabVisibilityNotifier*> enclosingTab(const QWidget* widget);

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayers();
  // --- The overlays over the remote screen: the split-screen guide, the whiteboard layer and the
  // macOS desktop buttons (remote_desktop_widget_overlays.cpp).
  void buildOverlayLayers();
  void rebuildOverlayLayers();
  void layoutOverlayLayers();
  QPointer<RdSplitScreenGuideWidget> _splitScreenGuide;
  QPointer<WhiteBoardDcWidget> _whiteBoardLayer;
  // The hidden input-method field, while the session types through the local input method.
  QPointer<RdOhosTextInputWidget> _localImeField;
  int _whiteBoardChannel = -1;
  std::unique_ptr<RdWhiteBoardSessionAdapter> _whiteBoardSession;
  MacOsDesktopSwitchButtons* _macOsButtons = nullptr;

  void layoutLayers();
  // The assistant's reminder card of the view model's current reminder
  // (remote_desktop_widget_smartz.cpp); rebuilt when the reminder changes.
  void _buildSmartZAutoReminderWidget();
  void _layoutSmartZAutoReminderWidget();
  QPointer<SmartZAutoRemindPopup> _smartZPopup;
  int _smartZShownType = 0;
  void onMetricsTimer();
  void rebuildRemoteMouseTip();
  bool showsBottomBar() const;
  bool showsSidePanel() const;
  void cancelLoading();
  void fillTabMenus();
  // The keys typed into the remote view go to the remote (the toolkit road: the window's keyboard
  // hook, while it holds the keyboard, takes them before any widget); true when one was taken.
  bool forwardKey(QEvent* event);
  void takeKeyFocusOnce();
  // While the seamless desktop runs, the remote follows the monitor that shows the window.
  QCoro::Task<> followSeamlessMonitor();

  Params _params;
  QPointer<MultipleTabMenuController> _tabs;
  // This tab's part of the tab controller: the diagnosis network timer runs while the tab is
  // selected (the tab-bar menu shown for this tab is the sub-menu panel's, at each rebuild).
  void _updateDataFromMultipleTabController();
  // The tab's signal button: none closes the diagnosis panel, an offset opens it.
  void onMultipleTabSignalCtrlChanged(std::optional<double> offset);
  std::optional<bool> _tabWasSelected;
  std::shared_ptr<RemoteDesktopVM> _viewModel;
  int _automationSubscription = 0;
  QWidget* _sessionArea = nullptr;
  RemoteDesktopWidgetSurfaceViewPc* _surfaceView = nullptr;
  QWidget* _remoteMouseTip = nullptr;
  QLabel* _sensitivityRow = nullptr;
  QLabel* _resetRow = nullptr;
  QLabel* _hotKeyRow = nullptr;
  QLabel* _mouseMovingTip = nullptr;
  QPointer<PexaBubbleMenu> _bubbleMenu;
  QPointer<PexaBubbleMenu> _mobilePanelMenu;
  QWidget* _bottomBar = nullptr;
  // The on-screen keyboard panel, under the toolbar.
  QWidget* _keyboardPanel = nullptr;
  QWidget* _sidePanel = nullptr;
  QWidget* _noSignalView = nullptr;
  // The automatic-unlock tip at the bottom centre, rebuilt when the unlock state changes.
  QPointer<QWidget> _autoUnlockTip;
  int _autoUnlockTipState = -1;
  void _buildAutoUnlockBottomWidget();
  QPointer<QWidget> _wakeUpView;
  // Over the whole session area while the diagnosis switch is on.
  QPointer<QWidget> _diagnosisPanel;
  std::unique_ptr<vn::toolkit::Timer> _metricsTimer;
  std::unique_ptr<vn::toolkit::Timer> _edgeHideTimer;
  std::unique_ptr<vn::toolkit::Timer> _localeTimer;
  int _metricsRuns = 0;
  QSizeF _lastDisplayPhysicalSize{0, 0};
  double _lastDevicePixelRatio = 1.0;
  bool _isPointerNearTop = false;
  bool _isPointerNearBottom = false;
  bool _isWakeUpLoading = false;
  bool _isWakeUpByMouse = false;
  bool _wakeUpWasShown = false;
  // The remote view took the keyboard focus once the session started.
  bool _keyFocusGiven = false;
  // --- The virtual mouse: the pointer-mode wheel (layer 8), shown while the menu-wheel flag is set.
  VirtualMousePointerModeWidget* _pointerModeWheel = nullptr;
  // The sub-menu panel of the tab-bar menu item open for this tab, and that item and its anchor x.
  void _buildFloatingMenuListWidget();
  RdFloatingSubMenuLayer* _floatingSubMenu = nullptr;
  std::shared_ptr<BubbleMenuItemModel> _floatingMenuItem;
  double _floatingMenuLeft = 0;
  // The reserved layer of the virtual mouse cursor, never shown in this system.
  static constexpr bool kShowsVirtualMouseOverlay = false;
  QPointer<VirtualMouseOverlay> _virtualMouseOverlay;
};
