#include <QtTest/QTest>

#include "app_sub_window_manger.h"
#include "app_sub_window_remote_manger.h"
#include "app_sub_window_tab_bar.h"
#include "app_sub_window_tab_widget.h"
#include "app_sub_window_widget.h"
#include "app_sut_window_title_bar.h"
#include "app_window_remote_model.h"
#include "multiple_tab_menu_controller.h"
#include "remote_screen_fixture.h"
#include "sub_window_quit_utils.h"
#include "app_localizations.h"
#include "l10n.h"
#include "tab_visibility_notifier.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

QString desktopKey(const QString& remoteId) {
  return u"remoteScreen?remoteId="_s + remoteId + u"&pluginType=0"_s;
}

QCborMap sessionMap(const QString& remoteId, PluginType type = PluginType::desktop,
                    const QString& title = u"PC"_s) {
  AppWindowRemoteModel model;
  model.rootType = u"remote"_s;
  model.subWindowIsMore = false;
  model.keyCode = u"remoteScreen?remoteId="_s + remoteId + u"&pluginType="_s + QString::number(int(type));
  model.pluginType = type;
  model.title = title;
  model.host = SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"remoteId"_s, remoteId}});
  return model.toJsonFullMap();
}

class SessionWindowTest : public RemoteScreenTest {
 protected:
  void SetUp() override {
    RemoteScreenTest::SetUp();
    becomeSubWindow(u"4"_s);
    MultTabController::instance().clear();
  }
  void TearDown() override {
    window.reset();
    RemoteScreenTest::TearDown();
  }
  AppSubWindowWidget& open(QCborMap start) {
    controller = std::make_unique<vn::toolkit::WindowController>(host, 4);
    start.insert(u"windowId"_s, u"4"_s);
    window = std::make_unique<AppSubWindowWidget>(controller.get(), start, false, 0, 0);
    window->resize(900, 600);
    return *window;
  }
  QCborValue deliver(const QString& method, const QCborMap& payload) {
    return awaitTask(host.receiver(method, payload, 0));
  }
  // Lets queued steps (after-frame closes, resumed waits) run.
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  QStringList mainLogMessages() const {
    QStringList lines;
    for (const auto& call : host.calls) {
      if (call.target == 0 && call.method == u"methodLoggerMessage"_s) {
        lines << call.arguments.toMap().value(u"loggerMessage"_s).toString();
      }
    }
    return lines;
  }

  std::unique_ptr<vn::toolkit::WindowController> controller;
  std::unique_ptr<AppSubWindowWidget> window;
};

}  // namespace

TEST_F(SessionWindowTest, WithoutTheFlagTheWindowHoldsOneSessionUnderATitleBar) {
  QCborMap start = sessionMap(u"R"_s);
  start.remove(u"subWindowIsMore"_s);
  AppSubWindowWidget& w = open(start);
  EXPECT_TRUE(w.subWindowIsMore());
  EXPECT_EQ(w.tabIndex(), std::nullopt);
  EXPECT_NE(w.titleBar(), nullptr);
  EXPECT_EQ(w.tabBar(), nullptr);
  EXPECT_EQ(w.titleBar()->title(), u"PC"_s);
  deliver(u"addTab"_s, sessionMap(u"S"_s));
  EXPECT_EQ(w.keyCodes(), QStringList{desktopKey(u"R"_s)});
  EXPECT_EQ(services->wakeLock, QList<bool>{true});
}

TEST_F(SessionWindowTest, AddTabAppendsAndSelectsAndAnOpenKeySelectsLater) {
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  ASSERT_NE(w.tabBar(), nullptr);
  deliver(u"addTab"_s, sessionMap(u"S"_s));
  EXPECT_EQ(w.keyCodes(), (QStringList{desktopKey(u"R"_s), desktopKey(u"S"_s)}));
  EXPECT_EQ(w.tabIndex(), 1);
  EXPECT_EQ(w.tabMenuController()->selectedIndex(), 1);
  EXPECT_FALSE(w.visibilityNotifiers().at(0)->isVisible());
  EXPECT_TRUE(w.visibilityNotifiers().at(1)->isVisible());
  EXPECT_EQ(MultTabController::instance().tabCount, 2);

  deliver(u"addTab"_s, cborMap(u"keyCode"_s, desktopKey(u"R"_s)));
  clock->advance(199);
  EXPECT_EQ(w.tabIndex(), 1);
  clock->advance(1);
  EXPECT_EQ(w.tabIndex(), 0);
  EXPECT_EQ(w.visibilityNotifiers().at(0)->refreshCount(), 1);
  EXPECT_EQ(w.keyCodes().size(), 2);
  EXPECT_EQ(w.tabBar()->tabs().size(), 2);
}

TEST_F(SessionWindowTest, BadAddTabPayloadsFailThatMessageOnly) {
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  for (const QCborValue& bad : {QCborValue(25), QCborValue(u"x"_s)}) {
    QCborMap payload = sessionMap(u"S"_s);
    payload.insert(u"pluginTypeInx"_s, bad);
    deliver(u"addTab"_s, payload);
    EXPECT_EQ(w.keyCodes(), QStringList{desktopKey(u"R"_s)});
  }
  deliver(u"masterWantChat"_s, cborMap(u"plugin_type"_s, u"0"_s, u"remote_id"_s, u"R"_s, u"chatMsg"_s, u"hi"_s));
  EXPECT_TRUE(services->emits.isEmpty());
  services->emitAnswer = [](QString) -> QCoro::Task<QCborValue> { co_return true; };
  EXPECT_EQ(deliver(u"masterWantChat"_s, cborMap(u"plugin_type"_s, 0, u"remote_id"_s, u"R"_s, u"chatMsg"_s, u"hi"_s)),
            QCborValue(true));
}

TEST_F(SessionWindowTest, AddTabDismissesAnOpenQuitDialogAsCancelled) {
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  w.tabMenuController()->setConnectStatus(desktopKey(u"R"_s), true, std::nullopt, PluginState::success);
  services->quitDialog = [](RemoteSessionServices::QuitDialogRequest) -> QCoro::Task<std::optional<int>> {
    co_await vn::toolkit::sleepFor(60000);
    co_return 1;
  };
  w.closeTab(0);
  EXPECT_TRUE(w.isClosingTab());
  EXPECT_EQ(services->quitDialogs, 1);
  w.closeTab(0);  // ignored while the dialog is open
  EXPECT_EQ(services->quitDialogs, 1);
  deliver(u"addTab"_s, sessionMap(u"S"_s));
  EXPECT_EQ(services->dismissed, 1);
  EXPECT_FALSE(w.isClosingTab());
  EXPECT_EQ(w.keyCodes().size(), 2);
  EXPECT_EQ(w.tabIndex(), 1);
  clock->advance(60000);
  settle();
  EXPECT_EQ(w.keyCodes().size(), 2);  // the late "confirm" counts as cancelled
  EXPECT_FALSE(w.isClosingAll());
}

TEST_F(SessionWindowTest, TabTitlesFallBackToTheKeyCode) {
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  deliver(u"addTab"_s, cborMap(u"keyCode"_s, u"remoteScreen?remoteId=&pluginType=0&fastCode=123"_s));
  deliver(u"addTab"_s, cborMap(u"keyCode"_s, u"remoteScreen?remoteId=&pluginType=1"_s));
  deliver(u"addTab"_s, cborMap(u"keyCode"_s, u"remoteScreen?remoteId=Q&pluginType=1"_s));
  EXPECT_EQ(w.tabTitle(0), u"PC"_s);
  EXPECT_EQ(w.tabTitle(1), u"123"_s);
  EXPECT_EQ(w.tabTitle(2), u"--"_s);
  EXPECT_EQ(w.tabTitle(3), u"Q"_s);
}

TEST_F(SessionWindowTest, GeometryBurstsReachEachDesktopSessionOnce) {
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  deliver(u"addTab"_s, sessionMap(u"S"_s));
  deliver(u"addTab"_s, sessionMap(u"F"_s, PluginType::file));
  for (int i = 0; i < 10; ++i) {
    w.onWindowResize();
    clock->advance(100);
  }
  EXPECT_TRUE(services->emits.isEmpty());
  clock->advance(400);
  EXPECT_EQ(services->emits, (QStringList{u"RemotePluginWindowOnSize|0|R"_s, u"RemotePluginWindowOnSize|0|S"_s}));
}

TEST_F(SessionWindowTest, MinimisingReleasesTheKeyboardHookOfTheShownTab) {
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  TabVisibilityNotifier* shown = w.visibilityNotifiers().first();
  shown->setEnableHookKeybord(true);
  host.operations.clear();
  w.onWindowMinimize();
  EXPECT_FALSE(shown->isVisible());
  ASSERT_EQ(host.operationNames(4), QStringList{u"setCanHook"_s});
  EXPECT_FALSE(host.operations.first().arguments.value(u"on"_s).toBool());
  w.onWindowRestore();
  EXPECT_TRUE(host.operations.last().arguments.value(u"on"_s).toBool());
  shown->setEnableHookKeybord(false);
  host.operations.clear();
  w.onWindowMinimize();
  w.onWindowRestore();
  EXPECT_EQ(host.operationNames(4), QStringList{u"setCanHook"_s});  // only the release, never a grab
}

TEST_F(SessionWindowTest, InnerCloseWithoutRemoteIdClosesTheWholeWindowInOrder) {
  host.openIds = {4};
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  w.show();
  deliver(u"InnerClosePlugin"_s, cborMap(u"remoteId"_s, u"Q"_s, u"pluginType"_s, 0));
  EXPECT_FALSE(w.isClosingAll());  // not a session of this window
  host.operations.clear();
  deliver(u"InnerClosePlugin"_s, cborMap(u"remoteId"_s, QString(), u"pluginType"_s, 0));
  EXPECT_TRUE(log.contains(u"[app_sub_window_widget][_closeAll] entry(keycodes:[remoteScreen?remoteId=R&pluginType=0] windowid:4)"_s));
  EXPECT_TRUE(host.operationNames(4).contains(u"hideAtOnce"_s));  // at once, before any release
  settle();
  EXPECT_TRUE(log.contains(u"[app_sub_window_widget][_syncRelease] leave(windowid:4)"_s));
  EXPECT_TRUE(services->emits.contains(u"SyncReleaseResource|0|R"_s));
  EXPECT_TRUE(host.callNames().contains(u"removeMainWindowDataByWindowId"_s));
  EXPECT_EQ(services->wakeLock, (QList<bool>{true, false}));
  EXPECT_TRUE(w.isReleased());
  EXPECT_EQ(MultTabController::instance().tabCount, 0);
  settle();
  EXPECT_FALSE(host.operationNames(4).contains(u"close"_s));
  clock->advance(1000);
  settle();
  EXPECT_TRUE(host.operationNames(4).contains(u"close"_s));
  EXPECT_EQ(mainLogMessages(), QStringList{u"[app_sub_window_widget][_closeWindow] entry(windowid:4)"_s});
  w.closeTab();  // nothing once released
  EXPECT_EQ(host.operationNames(4).count(u"hideAtOnce"_s), 1);
}

TEST_F(SessionWindowTest, AHungNativeCloseIsRetriedOnceThenGivenUp) {
  host.hangingOperations = {u"close"_s};
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  w.show();
  w._onNativeClose();
  settle();
  clock->advance(1000);
  settle();
  clock->advance(1500);
  settle();
  EXPECT_EQ(mainLogMessages().value(1),
            u"[app_sub_window_widget][_closeWindow] close timeout(windowid:4) err:TimeoutException, retry once"_s);
  clock->advance(200);
  settle();
  clock->advance(1500);
  settle();
  EXPECT_EQ(mainLogMessages().value(2),
            u"[app_sub_window_widget][_closeWindow] retry close failed(windowid:4) err:TimeoutException"_s);
  EXPECT_EQ(host.operationNames(4).count(u"close"_s), 2);
}

TEST_F(SessionWindowTest, ASessionThatNeverReleasesStillLetsTheWindowClose) {
  services->emitAnswer = [](QString eventId) -> QCoro::Task<QCborValue> {
    if (eventId == u"SyncReleaseResource"_s) co_await vn::toolkit::sleepFor(qint64(1) << 40);
    co_return QCborValue(QCborValue::Null);
  };
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  w.show();
  w._onNativeClose();
  settle();
  EXPECT_FALSE(w.isReleased());
  clock->advance(10000);
  settle();
  EXPECT_TRUE(w.isReleased());
  EXPECT_TRUE(mainLogMessages().value(0).startsWith(
      u"[app_sub_window_widget][_syncRelease] release timeout(keycode:remoteScreen?remoteId=R&pluginType=0"_s));
  clock->advance(1000);
  settle();
  EXPECT_TRUE(host.operationNames(4).contains(u"close"_s));
}

TEST_F(SessionWindowTest, ClosingATabSelectsItsNeighbourAndCancelKeepsEverything) {
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  deliver(u"addTab"_s, sessionMap(u"S"_s));
  deliver(u"addTab"_s, sessionMap(u"T"_s));
  w.switchTab(0);
  w.closeTab(0);  // never connected: no question
  settle();
  EXPECT_EQ(services->quitDialogs, 0);
  EXPECT_EQ(w.keyCodes(), (QStringList{desktopKey(u"S"_s), desktopKey(u"T"_s)}));
  EXPECT_EQ(w.tabIndex(), 0);
  EXPECT_TRUE(host.callNames().contains(u"removeTab"_s));

  w.tabMenuController()->setConnectStatus(desktopKey(u"T"_s), true, std::nullopt, PluginState::success);
  services->quitAnswer = 0;
  w.closeTab(1);
  settle();
  EXPECT_EQ(w.keyCodes().size(), 2);
  EXPECT_TRUE(services->events.contains(u"远程电脑桌面_标签栏|结束远控|取消"_s));
  EXPECT_TRUE(w.visibilityNotifiers().at(w.tabIndex().value())->isVisible());

  services->quitAnswer = 1;
  w.closeTab(1);  // the last tab: the one before it is selected
  settle();
  EXPECT_EQ(w.keyCodes(), QStringList{desktopKey(u"S"_s)});
  EXPECT_EQ(w.tabIndex(), 0);
  EXPECT_EQ(MultTabController::instance().tabCount, 1);
}

TEST_F(SessionWindowTest, TabChangesAreKeptHereAndMirroredToTheMainWindow) {
  open(sessionMap(u"R"_s));
  const QString key = desktopKey(u"R"_s);
  AppSubWindowRemoteManger::updateKeyCodeNamePwd(key, u"admin"_s, u"typed-secret"_s);
  deliver(u"updateTabSignalColor"_s, cborMap(u"keyCode"_s, key, u"signalIsHighLight"_s, true));
  const auto model = std::dynamic_pointer_cast<AppWindowRemoteModel>(AppSubWindowManger::share().entry(key));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->controlUserPwd, u"typed-secret"_s);
  EXPECT_TRUE(model->signalIsHighLight);
  const auto input = callsNamed(u"updateTabInputInfo"_s);
  ASSERT_EQ(input.size(), 1);
  EXPECT_EQ(input.first().target, 0);
  EXPECT_EQ(input.first().arguments.toMap().value(u"controlUserName"_s).toString(), u"admin"_s);
  EXPECT_EQ(callsNamed(u"updateTabSignalColor"_s).size(), 1);
  EXPECT_FALSE(log.contains(u"typed-secret"_s));
  // A key code that is no tab here still reaches the main window.
  AppSubWindowRemoteManger::updateKeyCodeSignalColor(u"other"_s, false);
  EXPECT_EQ(callsNamed(u"updateTabSignalColor"_s).size(), 2);
}

TEST_F(SessionWindowTest, QuitAnswersMapToGoingOnAndTheirAnalytics) {
  struct Row {
    PluginType type;
    std::optional<int> answer;
    bool closes;
    QString event;
  };
  const QList<Row> rows = {
      {PluginType::desktop, std::nullopt, false, u"远程电脑桌面_标签栏|结束远控|右上角关闭"_s},
      {PluginType::desktop, 10, true, u"远程电脑桌面_标签栏|结束远控|"_s},
      {PluginType::desktop, 0, false, u"远程电脑桌面_标签栏|结束远控|取消"_s},
      {PluginType::desktop, 2, true, u"远程电脑桌面_标签栏|结束远控|确定"_s},
      {PluginType::file, 1, true, u"远程文件|结束远程文件提示|确定"_s},
      {PluginType::file, std::nullopt, false, u"远程文件|结束远程文件提示|取消"_s},
      {PluginType::extendScreen, 0, false, u"远程电脑桌面_标签栏|单个副屏_结束|取消"_s},
  };
  for (const Row& row : rows) {
    services->events.clear();
    services->quitAnswer = row.answer;
    AppSubWindowManger::share().clear();
    becomeSubWindow(u"4"_s);
    AppSubWindowWidget& w = open(sessionMap(u"R"_s, row.type));
    const QString key = w.keyCodes().first();
    w.tabMenuController()->setConnectStatus(key, true, std::nullopt, PluginState::success);
    w.closeTab();
    settle();
    EXPECT_EQ(w.isClosingAll(), row.closes) << int(row.type) << " " << row.answer.value_or(-1);
    EXPECT_EQ(services->events.value(0), row.event) << int(row.type) << " " << row.answer.value_or(-1);
    window.reset();
  }
}

TEST_F(SessionWindowTest, NeverAskSwitchesTheConfirmationOffAndTheReleaseSavesIt) {
  services->quitDialog = [](RemoteSessionServices::QuitDialogRequest request) -> QCoro::Task<std::optional<int>> {
    request.neverAskToggled(true);
    request.neverAsk();
    co_return 2;
  };
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  w.show();
  w.tabMenuController()->setConnectStatus(w.keyCodes().first(), true, std::nullopt, PluginState::success);
  w.closeTab();
  settle();
  EXPECT_TRUE(services->events.contains(u"远程电脑桌面_标签栏|结束远控|不再提示"_s));
  EXPECT_EQ(services->savedCloseConfirm.value(0, true), false);
}

TEST_F(SessionWindowTest, SplitScreenWindowTellsItsMainSessionWindowWhenItCloses) {
  QCborMap start = sessionMap(u"R"_s);
  start.insert(u"keyCode"_s, u"remoteScreen?remoteId=R&pluginType=0&screenIndex=1&splitScreenMainWindowId=9"_s);
  controller = std::make_unique<vn::toolkit::WindowController>(host, 4);
  start.insert(u"windowId"_s, u"4"_s);
  host.openIds = {9};
  window = std::make_unique<AppSubWindowWidget>(controller.get(), start, true, 7, 8);
  window->_onNativeClose();
  settle();
  const auto notices = callsNamed(u"splitScreenCloseNotify"_s);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices.first().target, 9);
  EXPECT_EQ(notices.first().arguments.toMap().value(u"remote_id"_s).toString(), u"R"_s);
  EXPECT_EQ(notices.first().arguments.toMap().value(u"plugin_type"_s).toInteger(), 0);
}

// The window's default confirmation is the session quit question: its wording follows the tab
// strip, and a cancel keeps every tab.
TEST_F(SessionWindowTest, TheQuitQuestionOfATabbedDesktopWindowNamesOneOrAllSessions) {
  QStringList asked;
  SubWindowQuitUtils::Services& quit = SubWindowQuitUtils::services();
  quit.isMinimized = [](qint64) -> QCoro::Task<bool> { co_return false; };
  quit.showDialog = [&asked](QWidget*, SubWindowQuitUtils::QuitDialogContent content)
      -> QCoro::Task<std::optional<int>> {
    asked << content.content;
    co_return SubWindowQuitUtils::kCancelled;
  };
  services->quitDialog = [this](RemoteSessionServices::QuitDialogRequest request) {
    return services->RemoteSessionServices::showQuitDialog(std::move(request));
  };
  AppSubWindowWidget& w = open(sessionMap(u"R"_s));
  deliver(u"addTab"_s, sessionMap(u"S"_s));
  for (const QString& key : w.keyCodes()) w.tabMenuController()->setConnectStatus(key, true, std::nullopt, PluginState::success);
  w.closeTab(1);
  settle();
  w.closeTab();
  settle();
  SubWindowQuitUtils::resetServices();
  EXPECT_EQ(asked, (QStringList{l10n().rdQuitContent(), l10n().rdQuitAllContent()}));
  EXPECT_EQ(w.keyCodes().size(), 2);
  EXPECT_FALSE(w.isClosingAll());
}
