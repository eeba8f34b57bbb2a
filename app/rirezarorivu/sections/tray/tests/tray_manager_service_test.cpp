#include <gtest/gtest.h>

#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "await_task.h"
#include "i_vn_rpc_listeners.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "recording_tray_services.h"
#include "shell_events.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

const QStringList kSignedOut{u"open_main"_s, u"settings"_s,     u"logs"_s,    u"controlled_host"_s,
                             u"check_update"_s, u"separator"_s, u"exit_app"_s};
const QStringList kSignedIn{u"open_main"_s,    u"settings"_s,  u"logs"_s,   u"controlled_records"_s,
                            u"controlled_host"_s, u"lock"_s,   u"check_update"_s, u"separator"_s,
                            u"logout"_s,       u"exit_app"_s};

class TrayManagerTest : public ::testing::Test, public TrayFixture {
 protected:
  void SetUp() override { awaitTask(manager().init()); }

  // A service message as the link delivers it: item 0 the header's address, then the values.
  void post(int id, QVariantList values) {
    values.prepend(QVariant::fromValue<qulonglong>(0x1000));
    const QByteArray header(int(vn::core_link::VNMsgHeaderView::kSize), '\0');
    services->messageListener->callbackVNRPCMsgNotify(id, values, vn::core_link::VNMsgHeaderView(header.constData()));
  }
  int hides() const { return int(services->calls.count(u"hideMainWindow"_s)); }
};

TEST_F(TrayManagerTest, InitRegistersEverythingAndBuildsTheSignedOutMenu) {
  EXPECT_EQ(services->calls.mid(0, 2), (QStringList{u"addListeners"_s, u"preventClose on"_s}));
  EXPECT_EQ(tray->menuKeys(), kSignedOut);
  EXPECT_EQ(tray->toolTip(), l10n().rdQuitTitle());
  EXPECT_EQ(lookupAppLocalizations(vn::l10n::Locale(u"en")).rdQuitTitle(), u"Tarvel Remote Control"_s);
  EXPECT_EQ(tray->icon(), u"assets/images/app_unlock.ico"_s);
  for (const vn::platform::TrayMenuItem& item : tray->menu()) {
    EXPECT_FALSE(item.id.isEmpty());
    EXPECT_EQ(item.label.isEmpty(), item.isSeparator()) << item.key.toStdString();
  }
}

TEST_F(TrayManagerTest, MenuFollowsSignInAndLock) {
  awaitTask(manager().updateState(true));
  EXPECT_EQ(tray->menuKeys(), kSignedIn);
  EXPECT_EQ(tray->menu().at(5).label, l10n().shortcutWinL());

  services->lock = true;
  services->configListener->callbackVNRcConfigChange(*VNRcConfig::share(), VNRcConfigKeys::lock);
  EXPECT_EQ(tray->menuKeys(), QStringList{u"unlock"_s});
  EXPECT_EQ(tray->icon(), u"assets/images/app_lock.ico"_s);
  EXPECT_TRUE(manager().isLock());

  manager().unLockNowSuccess();
  EXPECT_EQ(tray->menuKeys(), kSignedIn);
  EXPECT_TRUE(services->calls.contains(u"restoreSavedAdInfo"_s));
  manager().lockNowSuccess();
  EXPECT_EQ(tray->menuKeys(), QStringList{u"unlock"_s});
  EXPECT_TRUE(services->calls.contains(u"saveAdInfoDisplayed"_s));

  // Another key of the settings does not rebuild.
  const int builds = tray->menuBuilds();
  services->configListener->callbackVNRcConfigChange(*VNRcConfig::share(), VNRcConfigKeys::autoLockScreen);
  EXPECT_EQ(tray->menuBuilds(), builds);
}

TEST_F(TrayManagerTest, IconTableWithItsDecisionLine) {
  struct Row {
    bool exception;
    bool lock;
    int controls;
    QString icon;
  };
  const QList<Row> rows{{true, true, 0, u"assets/images/app_unonline_lock.ico"_s},
                        {true, false, 0, u"assets/images/app_unonline.ico"_s},
                        {false, true, 2, u"assets/images/app_lock.ico"_s},
                        {false, false, 0, u"assets/images/app_unlock.ico"_s},
                        {false, false, 1, u"assets/images/app_control.ico"_s}};
  for (const Row& row : rows) {
    services->lock = row.lock;
    manager().updateExceptionEvent(ExceptionEvent(ExceptionEventType::none));
    manager().setConnectStart(false, row.controls);
    manager().updateExceptionEvent(
        ExceptionEvent(row.exception ? ExceptionEventType::networkFailure : ExceptionEventType::none));
    EXPECT_EQ(tray->icon(), row.icon);
  }
  EXPECT_EQ(log.lines().filter(u"_getCurrentStatIcon"_s).last(),
            u"info:[tray_manager_service] [_getCurrentStatIcon] current icon decision factors: networkOnline=true, "
            "lockPasswordSet=false, rcConfigLockEnabled=false, currentlyControlled=true"_s);

  services->lock = true;
  services->configListener->callbackVNRcConfigChange(*VNRcConfig::share(), VNRcConfigKeys::lock);
  manager().updateExceptionEvent(ExceptionEvent(ExceptionEventType::networkFailure));
  EXPECT_TRUE(log.lines().contains(
      u"info:[tray_manager_service] [_getCurrentStatIcon] current icon decision factors: networkOnline=false, "
      "lockPasswordSet=false, rcConfigLockEnabled=true, currentlyControlled=false"_s));
  EXPECT_EQ(tray->icon(), u"assets/images/app_unonline_lock.ico"_s);
  EXPECT_EQ(tray->menuKeys(), QStringList{u"unlock"_s});
}

TEST_F(TrayManagerTest, AFailingIconIsLoggedAndChangesNothingElse) {
  tray->setIconFails(true);
  manager().setConnectStart(false, 1);
  EXPECT_EQ(manager().controlCount(), 1);
  EXPECT_EQ(tray->icon(), u"assets/images/app_unlock.ico"_s);
  EXPECT_EQ(log.matching(u"[tray_manager_service] [setIcon] setIcon failed,error:"_s).size(), 1);
}

TEST_F(TrayManagerTest, SeamlessEntryOnlyInARebuildThatAsksForIt) {
  manager().trayMenuAddSeamless();
  EXPECT_EQ(tray->menuKeys().mid(0, 3), (QStringList{u"quit_super_desktop"_s, u"separator"_s, u"open_main"_s}));
  services->lock = false;
  services->configListener->callbackVNRcConfigChange(*VNRcConfig::share(), VNRcConfigKeys::lock);
  EXPECT_EQ(tray->menuKeys(), kSignedOut);
  EXPECT_TRUE(manager().showSeamlessEntry());
  awaitTask(manager().trayMenuDelSeamless());
  EXPECT_EQ(tray->menuKeys(), kSignedOut);
}

TEST_F(TrayManagerTest, FeatureStartsHideTheWindowByKindUnlessJustSignedIn) {
  struct Row {
    QVariantList values;
    bool hides;
  };
  // The third value names the feature kind; missing or not a number reads as 0, a fraction as
  // its whole part.
  const QList<Row> rows{{{1, 5}, true},          {{1, 12}, true}, {{1, 0}, true}, {{1, 3}, false},
                        {{}, true},              {{1, u"5"_s}, true},          {{1, 2.5}, false},
                        {{1, QVariantMap()}, true}};
  int count = 0;
  for (const Row& row : rows) {
    const int before = hides();
    post(1051, row.values);
    EXPECT_EQ(hides() - before, row.hides ? 1 : 0) << row.values.value(1).toString().toStdString();
    EXPECT_EQ(manager().controlCount(), ++count);
  }
  post(1132, {1, 3});
  EXPECT_EQ(manager().controlCount(), ++count);
  post(1052, {});
  EXPECT_EQ(manager().controlCount(), count - 1);
  post(1024, {1, 5});
  EXPECT_EQ(manager().controlCount(), count - 1);
}

TEST_F(TrayManagerTest, SigningInWhileControlledKeepsTheWindowForTenSeconds) {
  post(1051, {1, 3});
  awaitTask(manager().updateState(true));
  EXPECT_TRUE(manager().keepWindowOnControl());
  clock->advance(9999);
  post(1051, {1, 5});
  EXPECT_EQ(hides(), 0);
  clock->advance(1);
  EXPECT_FALSE(manager().keepWindowOnControl());
  post(1051, {1, 5});
  EXPECT_EQ(hides(), 1);
  // A sign-in with no control running arms nothing.
  manager().updateExceptionEvent(ExceptionEvent(ExceptionEventType::networkFailure));
  awaitTask(manager().updateState(true));
  EXPECT_FALSE(manager().keepWindowOnControl());
}

TEST_F(TrayManagerTest, LinkStatesLowerTheCountOncePerChangeAndNeverBelowZero) {
  manager().setConnectStart(false, 3);
  for (int state : {2, 1, 2}) services->stateListener->callbackVNRPCStateNotify(state, {});
  EXPECT_EQ(manager().controlCount(), 2);
  EXPECT_EQ(manager().lastRpcState(), 2);
  services->stateListener->callbackVNRPCStateNotify(3, {});
  EXPECT_EQ(manager().controlCount(), 1);

  manager().setConnectStart(false, 0);
  manager().setConnectStop();
  EXPECT_EQ(manager().controlCount(), 0);
  manager().setConnectStart(false, 4);
  manager().updateExceptionEvent(ExceptionEvent(ExceptionEventType::badCertificate));
  EXPECT_EQ(manager().controlCount(), 0);
  EXPECT_EQ(tray->icon(), u"assets/images/app_unonline.ico"_s);
}

TEST_F(TrayManagerTest, TheHelperModeNeitherHidesNorPaints) {
  services->remotePlugin = true;
  const int icons = int(tray->iconHistory().size());
  manager().setConnectStart(true, 1);
  manager().setConnectStop();
  EXPECT_EQ(hides(), 0);
  EXPECT_EQ(tray->iconHistory().size(), icons);
  services->closeHandler();
  EXPECT_TRUE(services->calls.contains(u"destroyMainWindow"_s));
}

TEST_F(TrayManagerTest, CloseButtonHidesToTheTrayAndLocksFirst) {
  services->calls.clear();
  services->closeHandler();
  EXPECT_EQ(services->calls, (QStringList{u"checkAppLockNow"_s, u"hideMainWindow"_s}));

  services->lock = true;
  manager().unLockNowSuccess();
  services->calls.clear();
  services->closeHandler();
  EXPECT_EQ(services->calls, (QStringList{u"checkAppLockNow"_s, u"saveAdInfoDisplayed"_s, u"hideMainWindow"_s}));
  EXPECT_TRUE(manager().isLock());
}

// A controller's start puts the window away, the user's close asks to exit where no tray can
// bring the window back; a controller's start never asks, it minimises the window instead.
TEST_F(TrayManagerTest, AControllersStartIsNeverTheUsersClose) {
  struct Row {
    bool trayAvailable;
    bool byController;
    QStringList calls;
  };
  const QList<Row> rows{
      {true, true, {u"checkAppLockNow"_s, u"hideMainWindow"_s}},
      {false, true, {u"checkAppLockNow"_s, u"minimizeMainWindow"_s}},
      {true, false, {u"checkAppLockNow"_s, u"hideMainWindow"_s}},
      {false, false, {u"checkAppLockNow"_s, u"track 托盘/退出"_s, u"showMainWindow"_s, u"showExitDialog"_s}},
  };
  for (const Row& row : rows) {
    tray->setAvailable(row.trayAvailable);
    services->calls.clear();
    services->pendingExitDialog = nullptr;
    if (row.byController) {
      post(1051, {1, 0});
    } else {
      services->closeHandler();
    }
    EXPECT_EQ(services->calls, row.calls) << "tray " << row.trayAvailable << ", controller " << row.byController;
    EXPECT_EQ(bool(services->pendingExitDialog), !row.trayAvailable && !row.byController);
  }

  // With the lock on, the controller's start closes the lock over the window as a close does.
  tray->setAvailable(false);
  services->lock = true;
  manager().unLockNowSuccess();
  services->calls.clear();
  post(1051, {1, 12});
  EXPECT_EQ(services->calls,
            (QStringList{u"checkAppLockNow"_s, u"saveAdInfoDisplayed"_s, u"minimizeMainWindow"_s}));
  EXPECT_TRUE(manager().isLock());
}

TEST_F(TrayManagerTest, IconClicks) {
  services->calls.clear();
  tray->click(vn::platform::TrayMouseEvent::leftDown);
  tray->click(vn::platform::TrayMouseEvent::leftUp);
  tray->click(vn::platform::TrayMouseEvent::rightUp);
  EXPECT_EQ(services->calls, QStringList{u"showMainWindow"_s});
  tray->click(vn::platform::TrayMouseEvent::rightDown);
  EXPECT_EQ(tray->popUps(), 1);
}

TEST_F(TrayManagerTest, MenuCommands) {
  awaitTask(manager().updateState(true));
  QStringList pages;
  manager().setSetupNavigation([&pages](const QString& page) { pages << page; });
  struct Row {
    QString key;
    QStringList calls;
  };
  const QList<Row> rows{
      {u"open_main"_s, {u"track 托盘/打开主界面"_s, u"showMainWindow"_s}},
      {u"settings"_s, {u"track 托盘/设置"_s, u"openSetup general"_s, u"showMainWindow"_s}},
      {u"logs"_s, {u"track 托盘/日志"_s, u"openLogPath"_s}},
      {u"controlled_records"_s, {u"track 托盘/账号被控记录"_s, u"openAccountRcRules"_s}},
      {u"controlled_host"_s, {u"openHistoryRules"_s}},
      {u"lock"_s, {u"track 托盘/锁定迩晴"_s, u"lockAppHandler"_s, u"showMainWindow"_s}},
      {u"check_update"_s, {u"track 托盘/检测最新版本"_s, u"openSetup upgrade"_s, u"checkAppUpgrade"_s, u"showMainWindow"_s}},
      {u"logout"_s, {u"track 托盘/退出登录"_s, u"popToFirstPages"_s, u"clearDialogGuards"_s, u"showMainWindow"_s,
                     u"exitAccount"_s}},
  };
  for (const Row& row : rows) {
    services->calls.clear();
    ASSERT_TRUE(tray->clickItem(row.key));
    EXPECT_EQ(services->calls, row.calls) << row.key.toStdString();
  }
  EXPECT_EQ(pages, (QStringList{u"general"_s, u"upgrade"_s}));
  EXPECT_TRUE(log.lines().contains(u"info:item click logs"_s));

  services->upgradeLocked = true;
  services->calls.clear();
  tray->clickItem(u"check_update"_s);
  EXPECT_EQ(services->calls, QStringList{u"track 托盘/检测最新版本"_s});

  manager().trayMenuAddSeamless();
  services->calls.clear();
  tray->clickItem(u"quit_super_desktop"_s);
  EXPECT_EQ(services->calls, (QStringList{u"track 桌面任务栏/超级桌面_关闭全部应用"_s, u"quitSeamlessSessions"_s}));
}

TEST_F(TrayManagerTest, SignOutContinuationByTheDialogsOption) {
  awaitTask(manager().updateState(true));
  for (bool option : {true, false}) {
    awaitTask(manager().updateState(true));
    tray->clickItem(u"logout"_s);
    services->calls.clear();
    services->pendingSignOut(option);
    EXPECT_EQ(services->calls, (QStringList{option ? u"clearAccountControlInfo"_s : u"clearQuickDesktop"_s,
                                            u"publishSignOutRequests"_s}));
    EXPECT_FALSE(manager().isLoggedIn());
    EXPECT_EQ(tray->menuKeys(), kSignedOut);
  }
}

TEST_F(TrayManagerTest, LanguageChangeRebuildsWithTheGivenTexts) {
  const AppLocalizations& english = lookupAppLocalizations(vn::l10n::Locale(u"en"));
  manager().updateTrayMeny(english);
  EXPECT_EQ(tray->menu().first().label, u"Open Main"_s);
  EXPECT_EQ(tray->menu().last().label, u"Exit"_s);
  EXPECT_EQ(tray->menu().at(1).label, u"Settings"_s);
}

TEST_F(TrayManagerTest, DisposeDetachesAndDestroysTheIcon) {
  awaitTask(manager().dispose());
  EXPECT_TRUE(services->calls.contains(u"removeListeners"_s));
  EXPECT_TRUE(tray->destroyed());
  services->calls.clear();
  tray->click(vn::platform::TrayMouseEvent::leftDown);
  EXPECT_TRUE(services->calls.isEmpty());
}

}  // namespace
