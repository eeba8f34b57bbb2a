// The game mouse on the stand-in core: the switch and its conflicts, the cursor lock the window host
// is asked for while the remote cursor is locked and the pointer is inside, and the raw movement.
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "fake_multi_window.h"
#include "rd_menu_fixture.h"
#include "tab_visibility_notifier.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class GameMouseTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    vn::toolkit::MultiWindow::setInstance(&windows);
    notifier.onTabShow();
  }
  void TearDown() override {
    MenuTest::TearDown();
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppSubWindowsListenerManager::share().removeMethodListener(u"onRwaInputMousePos"_s);
  }
  std::shared_ptr<RemoteDesktopVM> gameVm(const QString& id) {
    auto connector = connectDesktop(id);
    connector->host()->expressInfo->osInfo = QCborMap{{u"platform"_s, u"windows"_s}};
    RemoteDesktopVM::Arguments arguments;
    arguments.context = window.get();
    arguments.remoteId = id;
    arguments.windowKeyCode = u"tab-1"_s;
    arguments.multipleTabController = tabs;
    arguments.tabVisibilityNotifier = &notifier;
    auto vm = RemoteDesktopVM::create(arguments);
    made.push_back(vm);
    vm->enableControl = true;
    vm->remoteImageWidth = 1920;
    vm->remoteImageHeight = 1080;
    pid = vm->pluginId();
    mark = harness().mark();
    return vm;
  }
  static void allowRelativeMouse(int value) {
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"property"_s},
                                              {u"fn"_s, u"control_desktop_get_property"_s},
                                              {u"number"_s, 10},
                                              {u"value"_s, QJsonObject{{u"tag"_s, 0}, {u"value"_s, value}}}}));
  }
  // The lock messages to window 3, as (release, cursorChange, x, y, titleBarHeight, width, height).
  QList<QList<qint64>> locks() const {
    QList<QList<qint64>> found;
    for (const FakeMultiWindow::Operation& op : windows.operations) {
      if (op.operation != u"lockCursor"_s) continue;
      const QCborMap& a = op.arguments;
      EXPECT_EQ(op.windowId, 3);
      EXPECT_EQ(a.value(u"windowId"_s).toInteger(), 3);
      found.append({a.value(u"release"_s).toBool(), a.value(u"cursorChange"_s).toBool(), a.value(u"x"_s).toInteger(),
                    a.value(u"y"_s).toInteger(), a.value(u"titleBarHeight"_s).toInteger(),
                    a.value(u"imageWidth"_s).toInteger(), a.value(u"imageHeight"_s).toInteger()});
    }
    return found;
  }
  QList<QJsonArray> relativeMoves() const {
    QList<QJsonArray> found;
    for (const QJsonArray& call : harness().argsOf(mark, u"control_desktop_send_mouse_move"_s)) {
      if (call.last().toInt() == 1) found.append(call);
    }
    return found;
  }
  FakeMultiWindow windows;
  TabVisibilityNotifier notifier;
  qint64 pid = 0;
  qint64 mark = 0;
};

TEST_F(GameMouseTest, SwitchNeedsPropertyTenAndStartsTheWindowsCapture) {
  auto vm = gameVm(u"GM1"_s);
  // Property 10 absent: the switch is kept but the core is not asked.
  awaitTask(vm->setGameMouse(window.get(), true));
  EXPECT_TRUE(vm->propertyData.currentGameMouse);
  EXPECT_TRUE(harness().argsOf(mark, u"control_desktop_enable_mousemove_relative"_s).isEmpty());
  EXPECT_EQ(windows.operationNames(3), QStringList{u"startInputCapture"_s});
  allowRelativeMouse(1);
  awaitTask(vm->setGameMouse(window.get(), false));
  awaitTask(vm->setGameMouse(window.get(), true));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_enable_mousemove_relative"_s),
            (QList<QJsonArray>{QJsonArray{pid, 0}, QJsonArray{pid, 1}}));
  EXPECT_EQ(vmServices->toasts,
            (QStringList{u"Game mouse enabled. Press Shift+Alt+Enter to disable"_s,
                         u"Game mouse disabled. Press Shift+Alt+Enter to enable again"_s,
                         u"Game mouse enabled. Press Shift+Alt+Enter to disable"_s}));
  // Switching off frees the pointer at once, where the remote last locked (0, 0 before any lock).
  EXPECT_EQ(locks(), (QList<QList<qint64>>{{1, 1, 0, 0, 32, 1920, 1080}}));
  // The tap of the menu reaches the same owner.
  RdMenuOperations defaults;
  awaitTask(defaults.run(*vm, u"setGameMouse"_s, {false}));
  EXPECT_FALSE(vm->propertyData.currentGameMouse);
}

TEST_F(GameMouseTest, TheSavedPointerModesAndFolderShareOfAWindowsHostArePushedAtStart) {
  auto vm = gameVm(u"GMS"_s);
  vm->propertyData.isRemoteMouse = true;
  vm->propertyData.currentGameMouse = true;
  vm->propertyData.isFolderShare = true;
  vmServices->switches.clear();
  awaitTask(vm->_applyPluginConfigDesktopOnInit());
  for (const QString& name : {u"setRemoteMouse"_s, u"setGameMouse"_s, u"openFolderShare"_s}) {
    EXPECT_TRUE(vmServices->switches.contains(name)) << name.toStdString() << " not pushed: "
                                                     << vmServices->switches.join(u", "_s).toStdString();
  }
  // Saved off, they are left alone.
  auto off = gameVm(u"GMT"_s);
  vmServices->switches.clear();
  awaitTask(off->_applyPluginConfigDesktopOnInit());
  EXPECT_FALSE(vmServices->switches.contains(u"setRemoteMouse"_s));
  EXPECT_FALSE(vmServices->switches.contains(u"openFolderShare"_s));
}

TEST_F(GameMouseTest, RemoteMouseOrImmersiveModeOnlyToasts) {
  auto vm = gameVm(u"GM2"_s);
  allowRelativeMouse(1);
  vm->propertyData.isImmerseMode = true;
  awaitTask(vm->setGameMouse(window.get(), true));
  vm->propertyData.isImmerseMode = false;
  vm->propertyData.isRemoteMouse = true;
  awaitTask(vm->setGameMouse(window.get(), true));
  EXPECT_FALSE(vm->propertyData.currentGameMouse);
  EXPECT_EQ(vmServices->toasts,
            QStringList(2, u"Remote mouse, game mouse, and immersive mode cannot be enabled at the same time"_s));
  EXPECT_TRUE(harness().argsOf(mark, u"control_desktop_enable_mousemove_relative"_s).isEmpty());
  EXPECT_TRUE(windows.operations.isEmpty());
}

TEST_F(GameMouseTest, LockFollowsTheRemoteCursorThePointerAndTheTab) {
  auto vm = gameVm(u"GM3"_s);
  const QSizeF box(960, 540);
  // Game mouse off: a remote lock changes nothing and moves go out.
  vm->isMouseInside = true;
  vm->onCursorLockChange(true, Point{400, 300});
  EXPECT_FALSE(vm->checkIs3dMouseEnvironment());
  EXPECT_TRUE(locks().isEmpty());
  vm->propertyData.currentGameMouse = true;
  // Locked and inside: the first move asks for the lock once and is not sent itself.
  const int movesBefore = int(harness().argsOf(mark, u"control_desktop_send_mouse_move"_s).size());
  vm->sendMouseHover(QPointF(100, 100), box);
  vm->sendMouseMove(0, QPointF(110, 100), box);
  EXPECT_TRUE(vm->isGameMouseLocked);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_mouse_move"_s).size(), movesBefore);
  EXPECT_EQ(locks(), (QList<QList<qint64>>{{0, 0, 400, 300, 32, 1920, 1080}}));
  // The remote unlocks: released with the cursor change, and moves flow again.
  vm->onCursorLockChange(false, Point{410, 305});
  EXPECT_FALSE(vm->isGameMouseLocked);
  EXPECT_EQ(locks().last(), (QList<qint64>{1, 1, 410, 305, 32, 1920, 1080}));
  vm->sendMouseHover(QPointF(100, 100), box);
  EXPECT_GT(harness().argsOf(mark, u"control_desktop_send_mouse_move"_s).size(), movesBefore);
  // Locked again, then the tab hides: released once.
  vm->onCursorLockChange(true, Point{5, 6});
  EXPECT_TRUE(vm->isGameMouseLocked);
  notifier.onTabHide();
  EXPECT_FALSE(vm->isGameMouseLocked);
  EXPECT_EQ(locks().mid(2), (QList<QList<qint64>>{{0, 0, 5, 6, 32, 1920, 1080}, {1, 1, 5, 6, 32, 1920, 1080}}));
  // Hidden: no lock is taken however the remote reports.
  vm->onCursorLockChange(true, Point{7, 8});
  EXPECT_EQ(locks().size(), 4);
}

TEST_F(GameMouseTest, RawMovementGoesOutRelativeOnlyWhileTheGameMouseHolds) {
  auto vm = gameVm(u"GM4"_s);
  // The tab shows: this view model takes the window's raw movement.
  notifier.onTabHide();
  notifier.onTabShow();
  const auto post = [](const QCborMap& payload) {
    awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(u"onRwaInputMousePos"_s, payload,
                                                                    notConfigTarget()));
  };
  post(QCborMap{{u"dx"_s, 5}, {u"dy"_s, -3}});
  EXPECT_TRUE(relativeMoves().isEmpty());
  vm->propertyData.currentGameMouse = true;
  vm->isMouseInside = true;
  vm->onCursorLockChange(true, Point{1, 1});
  post(QCborMap{{u"dx"_s, 5}, {u"dy"_s, -3}});
  // Reals are truncated, texts parsed, and what cannot be read counts as 0.
  post(QCborMap{{u"dx"_s, 2.9}, {u"dy"_s, u"-4"_s}});
  post(QCborMap{{u"dx"_s, u"left"_s}});
  const QList<QJsonArray> moves = relativeMoves();
  ASSERT_EQ(moves.size(), 3);
  const auto delta = [](const QJsonArray& call) { return std::pair{call.at(2).toInt(), call.at(3).toInt()}; };
  EXPECT_EQ(delta(moves.at(0)), (std::pair{5, -3}));
  EXPECT_EQ(delta(moves.at(1)), (std::pair{2, -4}));
  EXPECT_EQ(delta(moves.at(2)), (std::pair{0, 0}));
  EXPECT_EQ(moves.at(0).at(0).toInteger(), pid);
}

// Not the game mouse, but the same window host: the core's Yelvo notice asks to switch versions.
TEST_F(GameMouseTest, YelvoNoticeAsksAndOnlyAConfirmSwitchesToTheClassicVersion) {
  auto vm = gameVm(u"GM5"_s);
  operations->confirmAnswer = false;
  awaitTask(RdMenuOperations().run(*vm, u"yelvoNotSupportDialog"_s, {}));
  ASSERT_EQ(operations->confirmations.size(), 1);
  const RdMenuConfirmation& asked = operations->confirmations.first();
  EXPECT_EQ(asked.title, u"New version doesn't support yelvo"_s);
  EXPECT_EQ(asked.content, u"Please switch to classic version"_s);
  EXPECT_EQ(asked.cancelText, u"Cancel"_s);
  EXPECT_EQ(asked.sureText, u"Switch to classic version"_s);
  EXPECT_EQ(operations->confirmedOver.first(), window.get());
  EXPECT_FALSE(windows.callNames().contains(u"methodSwitchVersion"_s));
  // A session window's engine asks its main window.
  AppWindowManager::share().markSubWindow();
  AppSubWindowManger::share().initData(AppWindowBaseModel(true, u"remoteScreen"_s, u"own"_s), u"3"_s);
  AppSubWindowCore::share().install();
  operations->confirmAnswer = true;
  awaitTask(vm->yelvoNotSupportDialog());
  EXPECT_EQ(windows.callNames().count(u"methodSwitchVersion"_s), 1) << windows.callNames().join(u',').toStdString();
  AppWindowManager::share().resetForTest();
  AppSubWindowManger::share().clear();
  EXPECT_TRUE(RdMenuOperations::pendingEntryOf(u"yelvoNotSupportDialog"_s).isEmpty());
}

}  // namespace
}  // namespace vn::test
