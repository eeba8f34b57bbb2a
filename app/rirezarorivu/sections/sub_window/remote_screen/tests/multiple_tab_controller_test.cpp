#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include "keyboard_hook.h"
#include "multiple_tab_menu_controller.h"
#include "pexa_keyboard_define.h"
#include "remote_screen_fixture.h"
#include "uikit_plugin_texture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// The texture channel's title calls, in order.
class TitleRecordingTexture final : public UikitPluginTexturePlatform {
 public:
  TitleRecordingTexture() : UikitPluginTexturePlatform(verificationToken()) {}
  QStringList titles;

  QCoro::Task<std::optional<TextureIds>> createTexture(qint64, qint64) override { co_return std::nullopt; }
  QCoro::Task<> releaseTexture(qint64) override { co_return; }
  QCoro::Task<std::optional<qint64>> createNativeView(qint64, qint64, NativeViewRect, qint64) override {
    co_return std::nullopt;
  }
  QCoro::Task<> resizeNativeView(qint64, NativeViewRect, qint64, qint64) override { co_return; }
  QCoro::Task<> releaseNativeView(qint64) override { co_return; }
  QCoro::Task<> hideNativeWindow(qint64) override { co_return; }
  QCoro::Task<bool> supportNativeView() override { co_return false; }
  QCoro::Task<> setTitle(QString title) override {
    titles.append(title);
    co_return;
  }
  QCoro::Task<> registerDropTarget() override { co_return; }
  QCoro::Task<> unregisterDropTarget() override { co_return; }
};

// A tab's session as the controller sees it: the keys it gets and the requests it answers.
class RecordingTabSession final : public QObject, public MultipleTabSession {
 public:
  QList<std::pair<qint64, bool>> keys;
  int hotKeyNotices = 0;
  int canCheckResets = 0;

  QCoro::Task<QCborMap> getControlledDeviceInfo() override { co_return cborMap(u"os"_s, u"linux"_s); }
  QCoro::Task<QCborMap> launchTaskManager() override { co_return QCborMap(); }
  void sendKeyboardEventToSession(qint64 keyCode, bool isDown) override { keys.append({keyCode, isDown}); }
  void setCanCheckCombinationsKey(bool) override { ++canCheckResets; }
  void onHotKeyListChanged() override { ++hotKeyNotices; }
};

int codeOf(LogicalKeyId key) { return pexa_keyboard_define::getPexaKey(key); }

class MultipleTabControllerTest : public RemoteScreenTest {
 protected:
  void SetUp() override {
    RemoteScreenTest::SetUp();
    becomeSubWindow(u"4"_s);
    UikitPluginTexturePlatform::setInstance(texture);
  }
  void TearDown() override {
    controller.reset();
    UikitPluginTexturePlatform::setInstance(previousTexture);
    RemoteScreenTest::TearDown();
  }
  MultipleTabMenuController& make(const QStringList& keys) {
    MultipleTabMenuController::Options options;
    options.initialTitle = keys.first();
    controller = std::make_unique<MultipleTabMenuController>(nullptr, keys.first(), std::move(options));
    for (qsizetype i = 1; i < keys.size(); ++i) controller->addTab(keys.at(i), keys.at(i) + u" title"_s);
    settle();
    return *controller;
  }
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void key(LogicalKeyId logical, bool isDown) {
    awaitTask(controller->runMethodSendKeyboardEvents(codeOf(logical), isDown, true));
  }
  QStringList windowTitles() const {
    QStringList titles;
    for (const auto& op : host.operations) {
      if (op.operation == u"setTitle"_s && op.windowId == 4) titles.append(op.arguments.value(u"title"_s).toString());
    }
    return titles;
  }

  std::shared_ptr<UikitPluginTexturePlatform> previousTexture = UikitPluginTexturePlatform::instance();
  std::shared_ptr<TitleRecordingTexture> texture = std::make_shared<TitleRecordingTexture>();
  std::unique_ptr<MultipleTabMenuController> controller;
};

struct RemovalCase {
  const char* name;
  QStringList tabs;
  int selected;
  QString removed;
  int expectedSelected;
  QString expectedSelectedKey;
};

TEST_F(MultipleTabControllerTest, RemovingATabMovesTheSelectionAsTheTabBarExpects) {
  const QList<RemovalCase> cases = {
      {"selected last goes, its left neighbour", {u"A"_s, u"B"_s, u"C"_s}, 2, u"C"_s, 1, u"B"_s},
      {"one before the selected goes", {u"A"_s, u"B"_s, u"C"_s}, 2, u"A"_s, 1, u"C"_s},
      {"selected first goes, its right neighbour", {u"A"_s, u"B"_s}, 0, u"A"_s, 0, u"B"_s},
      {"one after the selected goes", {u"A"_s, u"B"_s, u"C"_s}, 0, u"B"_s, 0, u"A"_s},
      {"the only tab", {u"A"_s}, 0, u"A"_s, -1, QString()},
      {"unknown key code", {u"A"_s, u"B"_s}, 1, u"Z"_s, 1, u"B"_s},
  };
  for (const RemovalCase& row : cases) {
    SCOPED_TRACE(row.name);
    MultipleTabMenuController& tabs = make(row.tabs);
    tabs.switchTab(row.selected);
    QSignalSpy notified(&tabs, &MultipleTabMenuController::changed);
    tabs.remove(row.removed);
    EXPECT_EQ(tabs.selectedIndex(), row.expectedSelected);
    EXPECT_EQ(notified.count(), row.removed == u"Z"_s ? 0 : 1);
    if (row.expectedSelected >= 0) {
      EXPECT_EQ(tabs.tabList.at(row.expectedSelected).keyCode, row.expectedSelectedKey);
    }
  }
}

TEST_F(MultipleTabControllerTest, RemovingTheTabWithTheOpenMenuDropsItsKeyCodeButKeepsTheMenuType) {
  MultipleTabMenuController& tabs = make({u"A"_s, u"B"_s});
  tabs.resetDisplayKeyCodeId(u"A"_s, 40, MultipleTabMenuType::security);
  tabs.remove(u"A"_s);
  EXPECT_FALSE(tabs.displayedKeyCode.has_value());
  EXPECT_EQ(tabs.displayedMenuType, MultipleTabMenuType::security);
  EXPECT_FALSE(tabs.isDisplayed(u"B"_s));
}

TEST_F(MultipleTabControllerTest, ADisconnectClearsTheTabsSessionPartsAndKeepsItsIdentity) {
  MultipleTabMenuController& tabs = make({u"A"_s, u"B"_s});
  RecordingTabSession session;
  tabs.setCallback(u"B"_s, &session);
  EXPECT_EQ(tabs.currentSession(), &session);
  tabs.fillRemoteMenuData(u"B"_s, nullptr, u"pc"_s, PerformanceModeLabel{u"fast"_s, true}, true, nullptr);
  tabs.updateSelectedNetworkState(3);
  tabs.setConnectStatus(u"B"_s, true, std::nullopt, PluginState::success);
  ASSERT_TRUE(tabs.element(u"B"_s)->isConnected);

  tabs.setConnectStatus(u"B"_s, false, 12, PluginState::disconnect);
  const _TabElementData& tab = *tabs.element(u"B"_s);
  EXPECT_FALSE(tab.isConnected);
  EXPECT_EQ(tab.errorCode, 12);
  EXPECT_FALSE(tab.performanceMode.has_value());
  EXPECT_FALSE(tab.enablePrivacyScreen);
  EXPECT_FALSE(tab.networkState.has_value());
  EXPECT_TRUE(tab.callback.isNull());
  EXPECT_EQ(tab.title, u"B title"_s);
  EXPECT_EQ(tabs.currentSession(), nullptr);

  QSignalSpy notified(&tabs, &MultipleTabMenuController::changed);
  tabs.setConnectStatus(u"Z"_s, true, std::nullopt, PluginState::success);
  EXPECT_EQ(notified.count(), 0);
}

TEST_F(MultipleTabControllerTest, ChangingTheTabRetitlesTheWindowTwiceAndMovesTheTabBar) {
  QList<int> barMoves;
  MultipleTabMenuController::Options options;
  options.initialTitle = u"first"_s;
  options.tabController = [&barMoves](int index) { barMoves.append(index); };
  controller = std::make_unique<MultipleTabMenuController>(nullptr, u"A"_s, std::move(options));
  controller->addTab(u"B"_s, std::nullopt);
  controller->addTab(u"C"_s, u"third"_s);
  settle();
  texture->titles.clear();
  host.operations.clear();

  QSignalSpy notified(controller.get(), &MultipleTabMenuController::changed);
  EXPECT_TRUE(controller->changeTab(0));
  EXPECT_FALSE(controller->changeTab(0));  // already selected
  EXPECT_FALSE(controller->changeTab(3));  // no fourth tab
  EXPECT_TRUE(controller->changeTab(1));
  settle();
  EXPECT_EQ(texture->titles, (QStringList{u"first"_s, QString()}));
  EXPECT_EQ(windowTitles(), (QStringList{u"first"_s, QString()}));
  EXPECT_EQ(barMoves, (QList<int>{0, 1}));
  EXPECT_EQ(notified.count(), 2);
}

TEST_F(MultipleTabControllerTest, TheOpenMenuIsReopenedOnlyWhenSomethingDiffersAndClosesTheSignalPopUps) {
  MultipleTabMenuController& tabs = make({u"A"_s, u"B"_s});
  QList<std::optional<double>> signalCalls;
  tabs.addSignalCtrlCallback(u"A"_s, [&signalCalls](std::optional<double> at) { signalCalls.append(at); });
  QSignalSpy notified(&tabs, &MultipleTabMenuController::changed);
  tabs.resetDisplay(0, 12, MultipleTabMenuType::desktop);
  tabs.resetDisplay(0, 12, MultipleTabMenuType::desktop);
  tabs.resetDisplayKeyCodeId(u"Z"_s, 20, MultipleTabMenuType::desktop);
  EXPECT_EQ(notified.count(), 1);
  EXPECT_EQ(signalCalls, (QList<std::optional<double>>{std::nullopt}));
  EXPECT_TRUE(tabs.isDisplayed(u"A"_s));

  // Opening a signal pop-up closes the tab-bar menu.
  tabs.notifySignalCtrl(0, 30.0);
  EXPECT_EQ(signalCalls.last(), 30.0);
  EXPECT_FALSE(tabs.isDisplayed(u"A"_s));
}

TEST_F(MultipleTabControllerTest, MenuDataNoticeWaitsAndIsSkippedAfterDispose) {
  MultipleTabMenuController& tabs = make({u"A"_s});
  QSignalSpy notified(&tabs, &MultipleTabMenuController::changed);
  tabs.fillRemoteMenuData(u"A"_s, nullptr, std::nullopt, std::nullopt, false, nullptr);
  clock->advance(199);
  EXPECT_EQ(notified.count(), 0);
  clock->advance(1);
  EXPECT_EQ(notified.count(), 1);
  tabs.fillRemoteMenuData(u"A"_s, nullptr, std::nullopt, std::nullopt, false, nullptr);
  tabs.dispose();
  clock->advance(200);
  EXPECT_EQ(notified.count(), 1);
}

TEST_F(MultipleTabControllerTest, FullScreenCountsTheClickSwitchesTheWindowAndRestoresTheMainWindowFirst) {
  MultipleTabMenuController& tabs = make({u"A"_s});
  QList<bool> heard;
  tabs.addFullScreenListener([&heard](bool on) { heard.append(on); });
  awaitTask(tabs.setFullScreen(true));
  awaitTask(tabs.setFullScreen(true));
  EXPECT_EQ(heard, QList<bool>{true});
  EXPECT_TRUE(services->events.contains(u"远程电脑桌面_悬浮球|全屏|"_s));
  ASSERT_FALSE(host.operationNames(4).isEmpty());
  EXPECT_TRUE(host.operationNames(4).contains(u"setFullScreen"_s));

  tabs.isMainWindowTopForFullScreen = true;
  host.calls.clear();
  host.operations.clear();
  awaitTask(tabs.setFullScreen(false));
  ASSERT_FALSE(host.calls.isEmpty());
  EXPECT_EQ(host.calls.first().method, u"resotre_always_on_top"_s);
  EXPECT_FALSE(tabs.isMainWindowTopForFullScreen);
  EXPECT_TRUE(services->events.contains(u"远程电脑桌面_悬浮球|退出全屏|"_s));
  EXPECT_EQ(heard, (QList<bool>{true, false}));

  // The rebuilding variant rebuilds the sessions' menus a second after the switch.
  QList<bool> rebuilds;
  tabs.addBuildMenuCallback([&rebuilds](bool refresh) { rebuilds.append(refresh); });
  awaitTask(tabs.setFullScreenAndRebuildRebuildMenu(true));
  clock->advance(999);
  EXPECT_TRUE(rebuilds.isEmpty());
  clock->advance(1);
  EXPECT_EQ(rebuilds, QList<bool>{true});

  // A repeated setting changes only the local state.
  host.operations.clear();
  awaitTask(tabs.setFullScreen(true, std::nullopt, true));
  EXPECT_TRUE(tabs.isFullScreen());
  EXPECT_FALSE(host.operationNames(4).contains(u"setFullScreen"_s));
}

TEST_F(MultipleTabControllerTest, TheQuitConfirmationLoadsFromAndSavesToTheMainWindow) {
  services->closeConfirm = false;
  MultipleTabMenuController& tabs = make({u"A"_s});
  EXPECT_FALSE(tabs.closeConfirm());
  tabs.setQuitNeverAsk(false);
  EXPECT_TRUE(tabs.closeConfirm());
  tabs.setQuitNeverAsk(true);
  awaitTask(tabs.savePropertyData());
  EXPECT_EQ(services->savedCloseConfirm, QList<bool>{false});
}

TEST_F(MultipleTabControllerTest, DeviceInfoRequestsGoToTheSelectedSessionOrAnswerEmpty) {
  MultipleTabMenuController& tabs = make({u"A"_s});
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  const QCborValue none = awaitTask(table.dispatchMessage(u"GetCurrentRemoteDeviceInfo"_s, {}, notConfigTarget()));
  EXPECT_EQ(none.toMap(), QCborMap());
  EXPECT_TRUE(log.contains(
      u"[multiple_tab_get_device_info_mixin] [_handlerGetCurrentRemoteDeviceInfo] currentCallback is null,could not getControlledDeviceInfo"_s));
  const QCborValue noLaunch =
      awaitTask(table.dispatchMessage(u"LaunchCurrentRemoteTaskManager"_s, {}, notConfigTarget()));
  EXPECT_EQ(noLaunch.toMap(), QCborMap());
  EXPECT_TRUE(log.contains(
      u"[multiple_tab_get_device_info_mixin] [_handlerLaunchCurrentRemoteTaskManager] currentCallback is null,could not launchTaskManager"_s));

  RecordingTabSession session;
  tabs.setCallback(u"A"_s, &session);
  const QCborValue info = awaitTask(table.dispatchMessage(u"GetCurrentRemoteDeviceInfo"_s, {}, notConfigTarget()));
  EXPECT_EQ(info.toMap().value(u"os"_s).toString(), u"linux"_s);
}

// Three tabs with the default hot keys and a session in each.
class MultipleTabHotKeyTest : public MultipleTabControllerTest {
 protected:
  void SetUp() override {
    MultipleTabControllerTest::SetUp();
    services->hotKeysOn = true;
    for (HotKey hotKey : hot_key::all()) {
      const KeyLists stored = hot_key::getKeyList(hot_key::defaultValue(hotKey));
      if (!stored.isEmpty()) services->hotKeys[hotKey] = stored;
    }
  }
  MultipleTabMenuController& makeWithSessions() {
    MultipleTabMenuController& tabs = make({u"A"_s, u"B"_s, u"C"_s});
    tabs.setCallback(u"A"_s, &sessions[0]);
    tabs.setCallback(u"B"_s, &sessions[1]);
    tabs.setCallback(u"C"_s, &sessions[2]);
    tabs.changeTab(0);
    return tabs;
  }
  int keysSent() const { return int(sessions[0].keys.size() + sessions[1].keys.size() + sessions[2].keys.size()); }

  RecordingTabSession sessions[3];
};

TEST_F(MultipleTabHotKeyTest, AltAndADigitSelectTheTabAndNeitherKeyReachesTheRemote) {
  MultipleTabMenuController& tabs = makeWithSessions();
  ASSERT_TRUE(tabs.hotkeyEnable);
  key(logical_key::kAltLeft, true);
  key(logical_key::fromCharacter(U'3'), true);
  EXPECT_EQ(tabs.selectedIndex(), 2);
  key(logical_key::fromCharacter(U'3'), false);
  key(logical_key::fromCharacter(U'2'), true);  // Alt still held
  EXPECT_EQ(tabs.selectedIndex(), 1);
  key(logical_key::fromCharacter(U'2'), false);
  key(logical_key::fromCharacter(U'4'), true);  // no fourth tab
  EXPECT_EQ(tabs.selectedIndex(), 1);
  EXPECT_EQ(tabs.currentSession(), &sessions[1]);
  // Alt and a digit is the window's combination even without a tab for it: no digit goes on.
  QList<qint64> downs;
  for (const auto& session : sessions) {
    for (const auto& [code, down] : session.keys) {
      if (down) downs.append(code);
    }
  }
  EXPECT_FALSE(downs.contains(codeOf(logical_key::fromCharacter(U'3'))));
  EXPECT_FALSE(downs.contains(codeOf(logical_key::fromCharacter(U'2'))));
  EXPECT_FALSE(downs.contains(codeOf(logical_key::fromCharacter(U'4'))));
}

TEST_F(MultipleTabHotKeyTest, ASingleHotKeyFiresOnceUntilEveryKeyIsUp) {
  MultipleTabMenuController& tabs = makeWithSessions();
  const LogicalKeyId w = logical_key::fromCharacter(U'w');
  key(logical_key::kAltLeft, true);
  key(w, true);
  EXPECT_TRUE(tabs.pressedKeys.contains(w));
  EXPECT_FALSE(tabs.canCheckCombinationsKey);
  settle();  // the close action runs on the next turn
  for (auto& session : sessions) session.keys.clear();
  key(w, true);  // auto-repeat while held
  key(w, true);
  settle();
  EXPECT_FALSE(tabs.canCheckCombinationsKey);
  EXPECT_EQ(keysSent(), 0) << "a repeat of the hot key's own key went on to a session";
  key(w, false);
  key(logical_key::kAltLeft, false);
  EXPECT_TRUE(tabs.pressedKeys.isEmpty());
  key(logical_key::kAltLeft, true);
  key(w, true);
  EXPECT_FALSE(tabs.canCheckCombinationsKey) << "the combination fires again after a full release";
}

TEST_F(MultipleTabHotKeyTest, APlainKeysRepeatsStillReachTheSession) {
  makeWithSessions();
  const LogicalKeyId a = logical_key::fromCharacter(U'a');
  key(a, true);
  key(a, true);
  key(a, false);
  const std::pair<qint64, bool> down{codeOf(a), true};
  const std::pair<qint64, bool> up{codeOf(a), false};
  EXPECT_EQ(sessions[0].keys, (QList<std::pair<qint64, bool>>{down, down, up}));
}

TEST_F(MultipleTabHotKeyTest, WithHotKeysOffEveryKeyReachesTheSession) {
  services->hotKeysOn = false;
  MultipleTabMenuController& tabs = makeWithSessions();
  EXPECT_TRUE(tabs.hotKeyList.empty());
  key(logical_key::kAltLeft, true);
  key(logical_key::fromCharacter(U'3'), true);
  EXPECT_EQ(tabs.selectedIndex(), 0);
  EXPECT_EQ(sessions[0].keys.size(), 2);
  key(logical_key::fromCharacter(U'3'), false);
  key(logical_key::kAltLeft, false);

  // Switching them on in the settings reloads the table and tells the sessions.
  services->hotKeysOn = true;
  awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(u"UpdateHotKey"_s, {}, notConfigTarget()));
  settle();
  EXPECT_GE(sessions[0].hotKeyNotices, 1);
  key(logical_key::kAltLeft, true);
  key(logical_key::fromCharacter(U'3'), true);
  EXPECT_EQ(tabs.selectedIndex(), 2);
}

TEST_F(MultipleTabHotKeyTest, AToolkitKeyWithASessionReleasesWhatTheHookLeftHeld) {
  MultipleTabMenuController& tabs = makeWithSessions();
  key(logical_key::kShiftLeft, true);
  sessions[0].keys.clear();
  const bool consumed =
      awaitTask(tabs.runMethodSendKeyboardEvents(codeOf(logical_key::fromCharacter(U'a')), true, false));
  EXPECT_FALSE(consumed);
  EXPECT_TRUE(tabs.pressedKeys.isEmpty());
  ASSERT_EQ(sessions[0].keys.size(), 1);
  EXPECT_EQ(sessions[0].keys.first(), std::make_pair(qint64(codeOf(logical_key::kShiftLeft)), false));
  EXPECT_EQ(sessions[0].canCheckResets, 1);
}

TEST_F(MultipleTabHotKeyTest, AHookMessageWithoutAKeyCodeIsDroppedAndTheNextKeyWorks) {
  MultipleTabMenuController& tabs = makeWithSessions();
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  awaitTask(table.dispatchMessage(u"keyboardEvent"_s, cborMap(u"isDown"_s, true), notConfigTarget()));
  EXPECT_TRUE(log.contains(u"[multiple_tab_hot_key_mixin] [keyboardEvent] dropped a key without keyCode or isDown"_s));
  QCborMap alt;
  alt.insert(u"keyCode"_s, codeOf(logical_key::kAltLeft));
  alt.insert(u"isDown"_s, true);
  QCborMap two;
  two.insert(u"keyCode"_s, codeOf(logical_key::fromCharacter(U'2')));
  two.insert(u"isDown"_s, true);
  awaitTask(table.dispatchMessage(u"keyboardEvent"_s, alt, notConfigTarget()));
  awaitTask(table.dispatchMessage(u"keyboardEvent"_s, two, notConfigTarget()));
  EXPECT_EQ(tabs.selectedIndex(), 1);
}

TEST_F(MultipleTabHotKeyTest, AHookedWindowsKeysReachTheControllerAsItsEnginesKeyboardMessages) {
  MultipleTabMenuController& tabs = makeWithSessions();
  QWidget window;
  vn::toolkit::KeyboardHook& hook = vn::toolkit::KeyboardHook::of(window);
  const QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  const QKeyEvent threeDown(QEvent::KeyPress, Qt::Key_3, Qt::AltModifier, u"3"_s);
  const QKeyEvent threeUp(QEvent::KeyRelease, Qt::Key_3, Qt::AltModifier, u"3"_s);
  EXPECT_TRUE(hook.reportKey(altDown));
  EXPECT_TRUE(hook.reportKey(threeDown));
  settle();
  EXPECT_EQ(tabs.selectedIndex(), 2);
  EXPECT_TRUE(hook.reportKey(threeUp));
  settle();
  EXPECT_FALSE(tabs.pressedKeys.contains(logical_key::fromCharacter(U'3')));

  // Held, X repeats W as a release and a press; the hook takes the release and reports nothing.
  const QKeyEvent wDown(QEvent::KeyPress, Qt::Key_W, Qt::AltModifier, u"w"_s);
  const QKeyEvent wRepeatUp(QEvent::KeyRelease, Qt::Key_W, Qt::AltModifier, u"w"_s, true);
  const QKeyEvent wRepeatDown(QEvent::KeyPress, Qt::Key_W, Qt::AltModifier, u"w"_s, true);
  EXPECT_TRUE(hook.reportKey(wDown));
  settle();
  for (auto& session : sessions) session.keys.clear();
  EXPECT_TRUE(hook.reportKey(wRepeatUp));
  EXPECT_TRUE(hook.reportKey(wRepeatDown));
  settle();
  EXPECT_TRUE(tabs.pressedKeys.contains(logical_key::fromCharacter(U'w')));
  EXPECT_EQ(keysSent(), 0) << "the repeat of the closing Alt+W reached a session";
}

}  // namespace
