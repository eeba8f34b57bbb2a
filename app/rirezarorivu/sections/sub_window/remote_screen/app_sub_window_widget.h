#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "mult_tab_controller.h"
#include "multi_window.h"
#include "plugin_type.h"
#include "time_source.h"
#include "window_management.h"

class AppSubWindowTabBar;
class AppSubWindowTabControllerWidget;
class AppSutWindowTitleBar;
class MultipleTabMenuController;
class QStackedLayout;
class QStackedWidget;
class TabVisibilityNotifier;

// The root screen of a session window: one session with a plain title bar, or (tabbed mode) one
// tab per session under a tab strip. It relays window messages to its sessions, reports window
// geometry to the desktop sessions, lets only the visible tab hook the keyboard, keeps the
// screen awake while open and closes itself in order: confirm, hide, release every session,
// leave the registry, close the native window.
class AppSubWindowWidget final : public QWidget, public vn::toolkit::WindowManagementListener {
  Q_OBJECT

 public:
  AppSubWindowWidget(vn::toolkit::WindowController* windowController, QCborMap argument,
                     bool isSplitScreen, qint64 pluginId, qint64 channelId, QWidget* parent = nullptr);
  ~AppSubWindowWidget() override;

  bool subWindowIsMore() const;
  QStringList keyCodes() const { return _keyCodes; }
  QList<TabVisibilityNotifier*> visibilityNotifiers() const;
  // The tab view's selection; none in single-session mode.
  std::optional<int> tabIndex() const { return _tabController ? std::optional<int>(_tabController->index) : std::nullopt; }
  MultipleTabMenuController* tabMenuController() const { return _tabMenuController; }
  AppSubWindowTabBar* tabBar() const { return _tabBar; }
  AppSutWindowTitleBar* titleBar() const { return _titleBar; }
  QString windowIdText() const;
  bool isClosingTab() const { return _isClosingTab; }
  bool isClosingAll() const { return _isClosingAll; }
  bool isReleased() const { return _isReleased; }
  // The tab strip's text of tab `index`, with its fallbacks.
  QString tabTitle(int index) const;

  // Tab strip and hot-key entry points.
  void switchTab(int index);
  void onNewTab();
  void onFullScreenChanged(bool isFullScreen);
  void onMaximizeIfExitFullScreen();
  QCoro::Task<> onStartDraggingIfFullScreen(ExitFullScreenCustomPositionParams params);

  // Closing; `index` none closes every tab.
  void closeTab(std::optional<int> index = std::nullopt);
  void onCloseCurrentTab();
  void _onNativeClose();

  // WindowManagementListener
  void onWindowMinimize() override;
  void onWindowRestore() override;
  void onWindowMaximize() override;
  void onWindowUnmaximize() override;
  void onWindowMove() override;
  void onWindowResize() override;

 private:
  struct TabController {
    int length = 0;
    int index = 0;
  };

  void start();
  void registerHandlers();
  void _configurationWindow(const QString& keyCode);
  QCoro::Task<QCborValue> _addTab(QCborMap payload);
  void _prepareAddTab();
  void _switchTab(int index);
  void _renewTabController(int length, int initialIndex);
  void _setTabIndex(int index);
  void _handleTabChanged(int previous, int current);
  QCoro::Task<> _onInnerWidgetClosePlugin(QCborMap payload);
  void _onSize();
  void _showOrHideCurrentTab(bool show);
  QList<std::pair<PluginType, QString>> desktopSessions() const;
  static QCoro::Task<QCborValue> nullAnswer();
  QCoro::Task<QCborValue> innerClose(QCborMap payload);
  QCoro::Task<QCborValue> broadcastToDesktops(QString eventId);
  QCoro::Task<QCborValue> forward(QString eventId, QCborMap payload, QString dataKey, bool hasResult,
                                  QCborValue defaultValue);
  void build();
  void rebuildTabs();

  // Closing.
  QCoro::Task<> closeTabAsync(std::optional<int> index);
  QCoro::Task<bool> _showQuitDialog(bool isCloseAll, std::optional<QString> hostName, int beforeShowIndex);
  void _handleQuitDialogTrackEvent(const QString& value);
  QCoro::Task<> _closeTab(int index);
  void _closeAll();
  QCoro::Task<> _syncRelease();
  QCoro::Task<> _syncReleaseResource(QString keyCode);
  QCoro::Task<> _closeWindow();
  QCoro::Task<> _notifyMainWindowSplitScreenClosed();
  QString keyCodeList() const;

  vn::toolkit::WindowController* _windowController = nullptr;
  QCborMap _argument;
  bool _isSplitScreen = false;
  qint64 _pluginId = 0;
  qint64 _channelId = 0;

  QStringList _keyCodes;
  QList<QPointer<TabVisibilityNotifier>> _visibilityNotifiers;
  std::optional<TabController> _tabController;
  bool _tabIndexChanging = false;
  MultipleTabMenuController* _tabMenuController = nullptr;
  QString _title;
  std::optional<PluginType> _pluginType;
  std::optional<QString> _seamlessPath;
  std::unique_ptr<vn::toolkit::Timer> _resizeTimer;
  bool _isClosingAll = false;
  bool _isReleased = false;
  bool _isCloseScheduled = false;
  bool _isClosingTab = false;
  // An "addTab" dismissed the open quit dialog: its answer counts as cancel.
  bool _quitDismissed = false;
  QString _ownWindowId;

  QStackedLayout* _root = nullptr;
  QWidget* _released = nullptr;
  QWidget* _page = nullptr;
  AppSubWindowTabBar* _tabBar = nullptr;
  AppSutWindowTitleBar* _titleBar = nullptr;
  QStackedWidget* _tabView = nullptr;
  QList<QPointer<AppSubWindowTabControllerWidget>> _containers;
  std::vector<std::unique_ptr<vn::toolkit::Timer>> _timers;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(AppSubWindowWidget)
};
