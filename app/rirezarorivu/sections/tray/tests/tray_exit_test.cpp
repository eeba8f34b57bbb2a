#include <gtest/gtest.h>

#include "await_task.h"
#include "recording_tray_services.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// The exit sequence after the pre-steps, for a registry of a web window, a session and a notice.
const QStringList kExitSteps{u"stopNabbit"_s,
                             u"closePreCreateDesktopSubWindow"_s,
                             u"closeWindow 3"_s,
                             u"closeWindow 0"_s,
                             u"disconnectAndClosePluginConnect"_s,
                             u"stopService"_s,
                             u"clearSeamlessMark"_s,
                             u"uninitMainRpcClient"_s,
                             u"uninitHelperRpcClient"_s,
                             u"unInitRpcClientLibrary"_s,
                             u"releaseAppMutex"_s,
                             u"fileDrag off"_s,
                             u"app_window_exit"_s,
                             u"removeMainWindowFromMap"_s,
                             u"hideMainWindow"_s,
                             u"preventClose off"_s,
                             u"closeMainWindow"_s,
                             u"closeStoresAndLog"_s,
                             u"quitApplication"_s};

class TrayExitTest : public ::testing::Test, public TrayFixture {
 protected:
  void SetUp() override {
    awaitTask(manager().init());
    services->registry = {{u"3"_s, u"web"_s}, {u"5"_s, u"remote"_s}, {u"notice-x"_s, u"notice"_s}};
  }

  // Starts the exit from the menu and gives the dialog's answer.
  void exitFromMenu(bool cancelAutoLogin) {
    services->calls.clear();
    ASSERT_TRUE(tray->clickItem(u"exit_app"_s));
    ASSERT_TRUE(services->pendingExitDialog);
    services->pendingExitDialog(cancelAutoLogin);
    ASSERT_TRUE(vn::test::waitUntil([this] { return services->calls.contains(u"quitApplication"_s); }));
  }
  // A fresh manager: one manager exits once.
  void restart() {
    TrayWindowManager::resetForTest();
    awaitTask(manager().init());
    services->calls.clear();
  }
  QStringList from(const QString& first) const {
    return services->calls.mid(services->calls.indexOf(first));
  }
};

TEST_F(TrayExitTest, ExitFromTheMenuRunsEveryStepInOrder) {
  exitFromMenu(false);
  EXPECT_FALSE(services->exitDialogLoggedIn);
  EXPECT_EQ(services->calls.mid(0, 5), (QStringList{u"popToFirstPages"_s, u"clearDialogGuards"_s, u"track 托盘/退出"_s,
                                                    u"showMainWindow"_s, u"showExitDialog"_s}));
  EXPECT_EQ(services->calls.at(5), u"setServiceOff"_s);
  EXPECT_EQ(from(u"stopNabbit"_s), kExitSteps);
  EXPECT_TRUE(tray->destroyed());
  EXPECT_TRUE(log.lines().contains(u"info:tray manager service exit app false"_s));
}

TEST_F(TrayExitTest, CancellingAutomaticSignInClearsTheAccountFirst) {
  awaitTask(manager().updateState(true));
  exitFromMenu(true);
  EXPECT_TRUE(services->exitDialogLoggedIn);
  EXPECT_EQ(services->calls.mid(5, 6),
            (QStringList{u"setServiceOff"_s, u"setAutoLoginOff"_s, u"clearLockPassword"_s, u"exitAppLogoutAccount"_s,
                         u"deleteInitialNavigationType"_s, u"stopNabbit"_s}));

  // Signed out, the account steps are skipped.
  TrayWindowManager::resetForTest();
  awaitTask(manager().init());
  exitFromMenu(true);
  EXPECT_EQ(services->calls.mid(5, 3),
            (QStringList{u"setServiceOff"_s, u"setAutoLoginOff"_s, u"deleteInitialNavigationType"_s}));
}

TEST_F(TrayExitTest, KeepingTheServiceOrALinkThatIsDownAsksNoStop) {
  services->calls.clear();
  awaitTask(manager().exitApp(true));
  EXPECT_FALSE(services->calls.contains(u"stopService"_s));
  EXPECT_TRUE(services->calls.contains(u"unInitRpcClientLibrary"_s));

  restart();
  services->serviceConnected = false;
  awaitTask(manager().exitApp());
  EXPECT_FALSE(services->calls.contains(u"stopService"_s));

  restart();
  services->serviceConnected = true;
  awaitTask(manager().exitApp());
  EXPECT_EQ(services->calls, kExitSteps);
}

TEST_F(TrayExitTest, ASecondExitRequestRunsNothingAgain) {
  services->calls.clear();
  // The session end and the signal handler can both ask while the first exit is on its way.
  QCoro::Task<> first = manager().exitApp();
  awaitTask(manager().exitApp());
  awaitTask(std::move(first));
  EXPECT_EQ(services->calls, kExitSteps);
  EXPECT_EQ(log.matching(u"already exiting"_s).size(), 1);
}

TEST_F(TrayExitTest, AFailingStepIsLoggedAndTheExitGoesOn) {
  for (const QString& failing : {u"closeWindow 3"_s, u"uninitMainRpcClient"_s, u"releaseAppMutex"_s}) {
    restart();
    services->failingStep = failing;
    awaitTask(manager().exitApp());
    EXPECT_EQ(services->calls, kExitSteps) << failing.toStdString();
  }
  EXPECT_EQ(log.matching(u"[tray_manager_service] [exitApp]"_s).size(), 3);
}

TEST_F(TrayExitTest, WithoutANotificationAreaTheCloseButtonAsksToExit) {
  tray->setAvailable(false);
  services->calls.clear();
  services->closeHandler();
  EXPECT_EQ(services->calls, (QStringList{u"checkAppLockNow"_s, u"track 托盘/退出"_s, u"showMainWindow"_s,
                                          u"showExitDialog"_s}));
  EXPECT_FALSE(services->calls.contains(u"hideMainWindow"_s));
}

TEST_F(TrayExitTest, AfterTheExitNoClickIsHandled) {
  awaitTask(manager().exitApp());
  services->calls.clear();
  tray->click(vn::platform::TrayMouseEvent::leftDown);
  EXPECT_TRUE(services->calls.isEmpty());
}

}  // namespace
