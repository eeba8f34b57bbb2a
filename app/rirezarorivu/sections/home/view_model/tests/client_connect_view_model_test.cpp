// The client connect view model's status handling and its dialogs, through the real root router
// and alert card.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "client_connect_view_model.h"
#include "dialog/unified_alert_dialog.h"
#include "l10n.h"
#include "recording_home_services.h"
#include "root_dialog_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// First item of the lists sent below; qint64 makes the variant hold a 64-bit integer instead of an
// int.
const QVariant kClientConnectHdr = qint64(0x2000);

// Drives the view model through its two callbacks and reads the outcome from the recorder's call
// list, the open dialogs and the log. The recorder is installed before the view model is built and
// removed after it is destroyed, so calls made at either end are recorded too.
class ClientConnectViewModelTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    RootDialogFixture::SetUp();
    HomeServices::install(services);
    vm = std::make_unique<ClientConnectViewModel>();
    QObject::connect(vm.get(), &ClientConnectViewModel::changed, [this] { ++notified; });
  }
  void TearDown() override {
    vm.reset();
    HomeServices::install(nullptr);
    RootDialogFixture::TearDown();
  }
  // Prepares what the services will answer before sending the notification, as the list itself
  // carries no login status. Without a detail the stored property is removed, so that one left by
  // an earlier call cannot leak into this status.
  void status(int loginStatus, std::optional<int> detail) {
    services->loginStatus = loginStatus;
    services->properties.remove(u"1/"_s);
    if (detail) services->properties.insert(u"1/"_s, QString::number(*detail));
    vm->callbackVNRPCStateNotify(1, {kClientConnectHdr, 1, u"1"_s});
    router_test::settle();
    passLock();
  }
  // The header view wraps a null pointer: these messages carry what they need in the item list.
  void msg(int id, const QVariantList& items) {
    vm->callbackVNRPCMsgNotify(id, items, vn::core_link::VNMsgHeaderView(nullptr));
    router_test::settle();
    passLock();
  }
  const AppLocalizations& texts() const { return getLocalizations(root()); }

  std::shared_ptr<RecordingHomeServices> services = std::make_shared<RecordingHomeServices>();
  std::unique_ptr<ClientConnectViewModel> vm;
  int notified = 0;
};

TEST_F(ClientConnectViewModelTest, AddHostFailureShowsTheDialogOnceClosesNoticesThenTheConnectGroup) {
  // The countdown is given as text here and as a number further down; both forms are accepted.
  vm->retryCountDown(u"9"_s);
  ASSERT_TRUE(vm->showRetryCountdown);
  status(0, 1204);
  EXPECT_EQ(vm->rpcStatus, RpcConnectStatus::failed);
  EXPECT_FALSE(vm->showRetryCountdown);
  EXPECT_TRUE(services->has(u"addBindCallBack"_s));
  const int closeAt = static_cast<int>(services->calls.indexOf(u"closeControlledNoticeWindows"_s));
  const int groupAt = static_cast<int>(services->calls.indexOf(u"main connectGroupCloseAllConnection {}"_s));
  // indexOf gives -1 for a missing entry, so without this check the order test below would pass
  // even if the windows were never closed.
  ASSERT_GE(closeAt, 0);
  EXPECT_GT(groupAt, closeAt);
  // The authorisation manager runs the dialog when nothing blocks it.
  ASSERT_TRUE(services->bindCallback);
  services->bindCallback();
  passLock();
  ASSERT_EQ(openDialogs().size(), 1);
  EXPECT_EQ(alert()->options().title, texts().addToDevicesFailed());
  EXPECT_EQ(alert()->options().content, texts().addToDevicesFailedDelete());
  EXPECT_EQ(alert()->options().sureText, texts().rejoin());
  pressSure();
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_TRUE(services->has(u"track 导航_首页/首页_绑定主机失败/重新绑定"_s));
  EXPECT_TRUE(services->has(u"bindClient"_s));

  // The same pair again does nothing.
  services->calls.clear();
  status(0, 1204);
  EXPECT_TRUE(services->calls.isEmpty()) << services->calls.join(u'|').toStdString();

  // 1101 arranges the dialog too but keeps the countdown; closing it unbinds.
  vm->retryCountDown(3);
  status(0, 1101);
  EXPECT_TRUE(vm->showRetryCountdown);
  services->bindCallback();
  passLock();
  ASSERT_EQ(openDialogs().size(), 1);
  pressClose();
  EXPECT_TRUE(services->has(u"track 导航_首页/首页_绑定主机失败/取消"_s));
  EXPECT_TRUE(services->has(u"unBindClient"_s));
}

TEST_F(ClientConnectViewModelTest, SignInStatesMoveTheHintState) {
  status(1, std::nullopt);
  EXPECT_EQ(vm->rpcStatus, RpcConnectStatus::success);
  EXPECT_TRUE(services->has(u"preCreateDesktopSubWindow"_s));
  // The shortcut connect is looked for after 3000 ms have passed, not straight after sign-in.
  advance(3000);
  EXPECT_TRUE(services->has(u"handleShortcutConnect"_s));
  status(2, std::nullopt);
  EXPECT_EQ(vm->rpcStatus, RpcConnectStatus::logging);
  status(3, 4);
  EXPECT_EQ(vm->rpcStatus, RpcConnectStatus::failed);
  // The pair 3 and 4 is sent twice, yet the server client is set up once.
  status(3, 4);
  EXPECT_EQ(services->count(u"initRpcServerClient"_s), 1);
  // The login status stays 3 and just the detail goes from 4 to 0, which is enough to leave failed
  // for connecting.
  status(3, 0);
  EXPECT_EQ(vm->rpcStatus, RpcConnectStatus::connecting);
  // Outside 0 to 3 only the stored pair changes.
  status(7, 0);
  EXPECT_EQ(vm->rpcStatus, RpcConnectStatus::connecting);
  EXPECT_EQ(vm->lastLoginStatus(), 7);
  // A list of two items is not a status at all.
  services->loginStatus = 1;
  vm->callbackVNRPCStateNotify(1, {kClientConnectHdr, 1});
  EXPECT_EQ(vm->lastLoginStatus(), 7);
}

TEST_F(ClientConnectViewModelTest, RetryCountdownReconnectAndPushChannelState) {
  // The seconds arrive as the text "12" and are held as the number 12.
  msg(1045, {kClientConnectHdr, u"12"_s, 0});
  EXPECT_EQ(vm->rpcStatus, RpcConnectStatus::failed);
  EXPECT_EQ(vm->retryCountdown, 12);
  EXPECT_TRUE(vm->showRetryCountdown);
  vm->handleReconnect();
  EXPECT_EQ(vm->rpcStatus, RpcConnectStatus::reconnecting);
  EXPECT_EQ(vm->retryCountdown, 0);
  EXPECT_TRUE(services->has(u"reloginControled"_s));
  // The earlier steps may have notified already, so counting starts afresh: the state already held
  // gives no signal, a different one gives exactly one.
  notified = 0;
  vm->onConnectionStateChanged(vm->wsState);
  EXPECT_EQ(notified, 0);
  vm->onConnectionStateChanged(WebSocketConnectionState::reconnecting);
  EXPECT_EQ(notified, 1);
}

TEST_F(ClientConnectViewModelTest, ShellMayStartShowsNothing) {
  // The first item after the header decides: "1" shows nothing, "0" opens a dialog. The second
  // then tells whether the other shell can be ended, "1" offering that button and "0" leaving OK
  // alone.
  msg(1253, {kClientConnectHdr, u"1"_s, u"1"_s});
  EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(ClientConnectViewModelTest, AnotherUsersShellCanBeEndedFromALockedDialog) {
  msg(1253, {kClientConnectHdr, u"0"_s, u"1"_s});
  ASSERT_EQ(openDialogs().size(), 1);
  const PexaAlertDialog::Options& shown = alert()->options();
  EXPECT_EQ(shown.title, texts().rdQuitTitle());
  EXPECT_EQ(shown.content, texts().shellOtherWinUserLogin());
  EXPECT_EQ(shown.cancelText, texts().shellRunLaterBtn());
  EXPECT_EQ(shown.sureText, texts().shellKillOtherBtn());
  // Neither Escape nor a click outside the card closes it.
  QTest::keyClick(alert(), Qt::Key_Escape);
  router_test::settle();
  passLock();
  QTest::mouseClick(root(), Qt::LeftButton, {}, QPoint(3, 3));
  router_test::settle();
  passLock();
  ASSERT_EQ(openDialogs().size(), 1);
  pressSure();
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_TRUE(services->has(u"killOtherShell"_s));
  EXPECT_FALSE(services->has(u"quitMsgLoop"_s));
  EXPECT_TRUE(log.contains(u"info:[client_connect_view_model] [_handleKillOtherShell] kill other shell"_s));
}

TEST_F(ClientConnectViewModelTest, AShellThatCannotStartOffersOnlyOkWhichQuits) {
  msg(1253, {kClientConnectHdr, u"0"_s, u"0"_s});
  ASSERT_EQ(openDialogs().size(), 1);
  auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
  // qobject_cast gives null for a footer of another type, so this has to hold before the button is
  // read.
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->cancelButton(), nullptr);
  EXPECT_EQ(alert()->options().sureText, texts().shellOkBtn());
  pressSure();
  // Comparing the whole list also proves that nothing else was asked for, such as ending the other
  // shell.
  EXPECT_EQ(services->calls, QStringList{u"quitMsgLoop"_s});
}

TEST_F(ClientConnectViewModelTest, ExitShellCleansUpKeepsTheServiceAndQuits) {
  msg(1254, {});
  // The full list fixes the order: connections first, then the tray, then the exit, and the
  // message loop last.
  EXPECT_EQ(services->calls, (QStringList{u"disconnectAndClosePluginConnect"_s, u"disposeTray"_s,
                                          u"exitApp(keepService)"_s, u"quitMsgLoop"_s}));
  const QStringList lines = log.matching(u"[client_connect_view_model]"_s);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines.at(1), u"info:[client_connect_view_model] [_handleExitShell] starting cleanup process..."_s);
  EXPECT_EQ(lines.at(2), u"info:[client_connect_view_model] [_handleExitShell] cleanup completed, quitting message loop"_s);

  services->calls.clear();
  // With the failure switched on, the tray and exit entries are absent, but the message loop must
  // still be quit and the error logged.
  services->failExit = true;
  msg(1254, {});
  EXPECT_TRUE(log.contains(u"error:[client_connect_view_model] [_handleExitShell] cleanup error occurred: feature still busy"_s));
  EXPECT_EQ(services->calls, (QStringList{u"disconnectAndClosePluginConnect"_s, u"quitMsgLoop"_s}));
}

}  // namespace
