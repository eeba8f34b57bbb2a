#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "hot_key.h"
#include "mult_tab_controller.h"
#include "multiple_tab_session.h"
#include "plugin_type.h"
#include "rd_global_user_property_data.h"

class AppSubWindowWidget;
class BubbleMenuItemModel;
class ChangeFullScreenProvider;
class QKeyEvent;

// The label a tab shows for its session's performance mode.
struct PerformanceModeLabel {
  QString label;
  bool isHighPerformance = false;
};

// Which tab-bar menu is open: the display menu, or the security menu.
enum class MultipleTabMenuType { desktop, security };

// One tab of the menu controller, in tab order.
struct _TabElementData {
  QString keyCode;
  std::optional<QString> title;
  bool isConnected = false;
  std::optional<int> errorCode;
  std::shared_ptr<BubbleMenuItemModel> displayMenuData;
  std::shared_ptr<BubbleMenuItemModel> securityMenuData;
  std::optional<PerformanceModeLabel> performanceMode;
  bool enablePrivacyScreen = false;
  // The host shown for an extended-screen tab.
  std::optional<QString> pcName;
  std::optional<int> networkState;
  QPointer<QObject> callback;
  bool isFastCodeConnect = false;

  // What a tab loses when its feature disconnects; it keeps its key code, title and error code.
  void disconnect();
};

// The tabs of one session window: their titles and per-tab menu data, the selected tab and its
// session, the tab-bar menus and signal pop-ups, full screen, the window-wide quit confirmation and
// the window-level hot keys. The concerns live one file each beside this one
// (multiple_tab_*_mixin.cpp); this file holds the tabs.
class MultipleTabMenuController final : public QObject {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QString> initialTitle;
    bool subWindowIsMore = false;
    bool supportMultipleTab = true;
    // The window's tab bar; told the new index when a hot key changes the tab.
    std::function<void(int index)> tabController;
  };

  MultipleTabMenuController(ChangeFullScreenProvider* fullScreenProvider, const QString& initialKeyCode,
                            Options options, QObject* parent = nullptr);
  ~MultipleTabMenuController() override;

  QList<_TabElementData> tabList;
  int selectedIndex() const { return _selectedIndex; }
  bool subWindowIsMore() const { return _subWindowIsMore; }
  bool supportMultipleTab() const { return _supportMultipleTab; }
  bool isDisposed() const { return _isDisposed; }
  // The element of `keyCode`; nullptr when none.
  _TabElementData* element(const QString& keyCode);
  // The session of the selected tab.
  MultipleTabSession* currentSession() const;
  QPointer<QObject> currentCallback;

  // Tabs.
  void addTab(const QString& keyCode, const std::optional<QString>& title);
  void switchTab(int index);
  bool changeTab(int index);
  void setTitle(const QString& keyCode, const std::optional<QString>& title);
  std::optional<QString> getTitleByKeyCode(const QString& keyCode) const;
  void setCallback(const QString& keyCode, QObject* viewModel);
  void setIsFastCodeConnect(const QString& keyCode, bool value);
  bool isSelected(const QString& keyCode) const;
  void updateSelectedNetworkState(int level);
  std::optional<int> getSelectedNetworkStateValue() const;
  void remove(const QString& keyCode);
  void setConnectStatus(const QString& keyCode, bool connected, std::optional<int> errorCode, PluginState state);
  void dispose();

  // Tab-bar menus and signal pop-ups (multiple_tab_signal_ctrl_mixin.cpp).
  std::optional<QString> displayedKeyCode;
  std::optional<MultipleTabMenuType> displayedMenuType;
  double displayedMenuOffset = 0;
  void resetDisplay(int index, double offset, MultipleTabMenuType menuType = MultipleTabMenuType::desktop);
  void resetDisplayKeyCodeId(const QString& keyCode, double offset, MultipleTabMenuType menuType);
  bool isDisplayed(const QString& keyCode) const;
  std::shared_ptr<BubbleMenuItemModel> getMenuData(const QString& keyCode) const;
  void fillRemoteMenuData(const QString& keyCode, std::shared_ptr<BubbleMenuItemModel> displayMenu,
                          std::optional<QString> pcName, std::optional<PerformanceModeLabel> performanceMode,
                          bool enablePrivacyScreen, std::shared_ptr<BubbleMenuItemModel> securityMenu);
  void dismissDisplayMenu();
  using SignalCtrlCallback = std::function<void(std::optional<double> offset)>;
  void addSignalCtrlCallback(const QString& keyCode, SignalCtrlCallback callback);
  void removeSignalCtrlCallback(const QString& keyCode);
  void notifySignalCtrl(int index, std::optional<double> offset);

  // Full screen and menu rebuilds (multiple_tab_screen_mixin.cpp, multiple_tab_callback_mixin.cpp).
  bool isMainWindowTopForFullScreen = false;
  bool isFullScreen() const { return _isFullScreen; }
  void setIsFullScreen(bool isFullScreen);
  QCoro::Task<> setFullScreen(bool isFullScreen,
                              std::optional<ExitFullScreenCustomPositionParams> exitFullScreenParams = std::nullopt,
                              bool isRepeatSetting = false);
  QCoro::Task<> setFullScreenAndRebuildRebuildMenu(
      bool isFullScreen, std::optional<ExitFullScreenCustomPositionParams> exitFullScreenParams = std::nullopt);
  void changeFullScreen(bool isFullScreen);
  QCoro::Task<> cancelMainWindowAlwaysOnTopIfExitFullScreen();
  using FullScreenListener = std::function<void(bool isFullScreen)>;
  // Returns the id to remove it with.
  int addFullScreenListener(FullScreenListener listener);
  void removeFullScreenListener(int id);
  using BuildMenuCallback = std::function<void(bool needRefreshSurfaceView)>;
  int addBuildMenuCallback(BuildMenuCallback callback);
  void removeBuildMenuCallback(int id);
  void notifyBuildRdMenuList();
  bool multipleTabBarEnabled() const { return _tabBarEnabled; }
  void setMultipleTabBarEnabled(bool enabled);

  // The window-wide user settings (multiple_tab_property_store_mixin.cpp).
  RdGlobalUserPropertyData globalUserPropertyData;
  bool closeConfirm() const { return globalUserPropertyData.closeConfirm; }
  QCoro::Task<> initGlobalPropertyData();
  void setQuitNeverAsk(bool neverAsk);
  QCoro::Task<> savePropertyData();
  QCoro::Task<> saveUserPropertyData();
  QCoro::Task<> disposeAsync();

  // Window-level hot keys (multiple_tab_hot_key_mixin.cpp).
  bool hotkeyEnable = false;
  std::map<HotKey, KeyLists> hotKeyList;
  std::map<KeyboardMapType, KeyboardMapType> keyboardMap;
  QList<LogicalKeyId> pressedKeys;
  // Keys whose press completed a hot key that fired; their repeats while held stay here.
  QList<LogicalKeyId> firedHotKeyKeys;
  bool isHotKeyHit = false;
  bool canCheckCombinationsKey = true;
  void initHotKeyAll();
  QCoro::Task<> initHotKeyList();
  QCoro::Task<> initKeyboardMap();
  void notifyAllHotKeyListChanged();
  QCoro::Task<bool> runMethodSendKeyboardEvents(qint64 keyCode, bool isDown, bool fromHook);
  void resetKeysState();
  QList<LogicalKeyId> getPressedKeys() const { return pressedKeys; }
  // A key the toolkit delivered to the window (no hook); never consumes it.
  bool showKeyboard(const QKeyEvent& event);

  // The window state the closing hot keys act on (tabbed windows only).
  QPointer<AppSubWindowWidget> mainViewCallback;

 Q_SIGNALS:
  void changed();
  void tabBarEnabledChanged(bool enabled);

 private:
  void _switchTab(int index);
  void notifySignalCtrlInternal(std::optional<double> offset);
  void registerDeviceInfoListener();
  void _initHotKeyListener();
  void _initWindowListener();
  bool _handKeyboardEventWindows(bool isDown, LogicalKeyId key);
  bool _checkHotKeyPress();
  void _handleHotKeyPress(int digit);
  bool _handleSingleTypeHotKeyPress(HotKey key);
  bool _isPressCombinationsKey(const KeyList& combination);

  QPointer<ChangeFullScreenProvider> _fullScreenProvider;
  std::function<void(int)> _tabController;
  int _selectedIndex = -1;
  bool _subWindowIsMore = false;
  bool _supportMultipleTab = true;
  bool _tabBarEnabled = true;
  bool _isFullScreen = false;
  bool _isDisposed = false;
  std::map<QString, SignalCtrlCallback> _signalCtrlCallbacks;
  QList<std::pair<int, FullScreenListener>> _fullScreenListeners;
  QList<std::pair<int, BuildMenuCallback>> _buildMenuCallbacks;
  int _nextListenerId = 1;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(MultipleTabMenuController)
};
