#include <QtCore/QFile>

#include "account_mgr_model.h"
#include "account_store.h"
#include "login_fixture.h"
#include "login_utils.h"
#include "shell_events.h"
#include "wait_until.h"

namespace {

class LoginFlowsTest : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    model = std::make_unique<LoginViewModel>();
    exits = VNEventBus::registerSubscription<ExitAccountEvent>(u"t-exit"_s, [this](const ExitAccountEvent& e) {
      exitReasons << e.reason;
    });
    logins = VNEventBus::registerSubscription<LoginAccountEvent>(u"t-login"_s, [this](const LoginAccountEvent& e) {
      loginEvents << (e.success ? u"ok"_s : u"fail"_s) + (e.needRedirect ? u" redirect"_s : u""_s);
    });
  }
  void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

  std::unique_ptr<LoginViewModel> model;
  std::shared_ptr<VNEventSubscription> exits, logins;
  QStringList exitReasons, loginEvents;
};

struct AutoCase {
  const char* step;
  bool global = true;
  std::optional<QString> name = u"a"_s;
  QString clientId = u"cid"_s;
  std::optional<bool> saved = true;
};

TEST_F(LoginFlowsTest, AutoLoginPreconditionsEachStopWithTheirTraceStep) {
  const QList<AutoCase> cases = {
      {"checkGlobalAutoLoginDisabled", false},
      {"checkFinalLoginAccNameNull", true, std::nullopt},
      {"checkClientIdEmpty", true, u"a"_s, u""_s},
      {"checkAccountAutoLoginDisabled", true, u"a"_s, u"cid"_s, false},
  };
  mgr.accepted << u"a"_s;
  for (const AutoCase& c : cases) {
    SCOPED_TRACE(c.step);
    globalAutoLogin = c.global;
    finalName = c.name;
    mgr.clientId = c.clientId;
    savedAccount = c.saved;
    mgr.calls.clear();
    awaitTask(AccountMgrModel::tryAutoLogin(u"rpc_sync_account_file"_s));
    EXPECT_TRUE(log.contains(QString::fromLatin1(c.step)));
    EXPECT_TRUE(mgr.calls.isEmpty()) << mgr.calls.join(u","_s).toStdString();
  }
}

TEST_F(LoginFlowsTest, AutoLoginSuccessSavesWithItsReasonAndRedirectsAfterTheFrame) {
  mgr.accepted << u"a"_s;
  rpcConnected = false;
  const QString legacy = accountsDir.filePath(u"finalLoginName"_s);
  QFile file(legacy);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  awaitTask(AccountMgrModel::tryAutoLogin(u"network_online"_s));
  EXPECT_FALSE(QFile::exists(legacy));
  EXPECT_TRUE(log.contains(u"[account_view_model] [tryAutoLogin] file exist, path: "_s + legacy));
  EXPECT_EQ(mgr.calls, QStringList{u"login a"_s});
  EXPECT_EQ(mgr.saveReasons, QStringList{u"auto_login_success"_s});
  EXPECT_TRUE(log.contains(u"tryAutoLoginSuccess"_s));
  EXPECT_TRUE(calls.contains(u"nextFrame"_s));
  // Link down: the automatic sign-in binds nothing and leaves the flag for the home page.
  EXPECT_FALSE(calls.contains(u"bind"_s));
  EXPECT_TRUE(LoginViewModel::bindDeviceWhenRpcOnline());
  EXPECT_TRUE(log.contains(u"[login_vm] [successFunction] rpc not yet connected, setting flag to bind device after "
                           u"rpc comes online"_s));
  settle();
  EXPECT_EQ(loginEvents, QStringList{u"ok redirect"_s});
}

TEST_F(LoginFlowsTest, DoAutoLoginWhileSignedInDoesNothing) {
  mgr.signIn(u"a"_s);
  awaitTask(LoginUtils::doAutoLogin(nullptr));
  EXPECT_TRUE(log.contains(u"doAutoLoginSkippedAlreadyLoggedIn"_s));
  EXPECT_TRUE(mgr.calls.isEmpty());
}

TEST_F(LoginFlowsTest, AfterSignInBindRules) {
  // Interactive: binds at once whatever the service says.
  rpcConnected = false;
  AccountStore::share().setNeedResetApi(false);
  awaitTask(model->successFunction(false, false));
  EXPECT_EQ(calls.count(u"bind"_s), 1);
  // The HTTP layer fetches the account's API addresses again before its next call.
  EXPECT_TRUE(AccountStore::share().takeNeedResetApi());

  mgr.signIn(u"Alice"_s);
  rpcConnected = true;
  calls.clear();
  serviceInfo = ServiceLoginInfo{u"alice"_s, u"123"_s};
  awaitTask(model->successFunction(true, false));
  EXPECT_TRUE(log.contains(u"[login_vm][successFunction] device is already binded"_s));
  EXPECT_FALSE(calls.contains(u"bind"_s));
  EXPECT_TRUE(calls.contains(u"bindStatus"_s));

  calls.clear();
  serviceInfo = ServiceLoginInfo{u"alice"_s, u"-1"_s};
  serviceConfig.insert(u"need_bind/Alice"_s, u"0"_s);
  awaitTask(model->successFunction(true, false));
  EXPECT_FALSE(calls.contains(u"bind"_s));

  calls.clear();
  serviceConfig.clear();
  bindResult = 1213;
  awaitTask(model->successFunction(true, true));
  EXPECT_EQ(calls.count(u"bind"_s), 1);
  EXPECT_TRUE(calls.contains(u"unattendedLimit"_s));
  // An account switch skips the authorisation model's steps.
  EXPECT_FALSE(calls.contains(u"credit"_s));
}

TEST_F(LoginFlowsTest, SwitchFallsBackToTheOldAccountThenSignsOut) {
  mgr.signIn(u"old"_s);
  mgr.accepted << u"old"_s;
  windows = {{u"badgeConnectGroup"_s, u"7"_s}};
  EXPECT_FALSE(awaitTask(AccountMgrModel::changeAccountReal(VNAccount::fromPwd(u"new"_s, u"x"_s))));
  ASSERT_GE(calls.size(), 2);
  EXPECT_EQ(calls.at(0), u"main connectGroupCloseAllConnection "_s);
  EXPECT_EQ(calls.at(1), u"sub 7 connectGroupCloseAllConnection "_s);
  EXPECT_EQ(mgr.calls, (QStringList{u"logout keep"_s, u"login new"_s, u"login old"_s}));
  settle();
  EXPECT_TRUE(exitReasons.isEmpty());

  mgr.accepted.clear();
  mgr.signIn(u"old"_s);
  mgr.calls.clear();
  EXPECT_FALSE(awaitTask(AccountMgrModel::changeAccountReal(VNAccount::fromPwd(u"new"_s, u"x"_s))));
  EXPECT_EQ(mgr.calls, (QStringList{u"logout keep"_s, u"login new"_s, u"login old"_s, u"login "_s}));
  settle();
  EXPECT_EQ(exitReasons, QStringList{u"manual_exit"_s});
}

TEST_F(LoginFlowsTest, ForceLoginSignsOutOnlyAnotherAccount) {
  mgr.accepted << u"a"_s << u"b"_s;
  mgr.signIn(u"a"_s);
  EXPECT_TRUE(awaitTask(AccountMgrModel::forceLogin(VNAccount::fromPwd(u"a"_s, u"x"_s), true)));
  EXPECT_EQ(mgr.calls, QStringList{u"login a"_s});
  mgr.calls.clear();
  EXPECT_TRUE(awaitTask(AccountMgrModel::forceLogin(VNAccount::fromPwd(u"b"_s, u"x"_s), false)));
  EXPECT_EQ(mgr.calls, (QStringList{u"logout keep"_s, u"login b"_s}));
}

TEST_F(LoginFlowsTest, StateChangeTellsBothWindowsAndTokenRefreshLogoutSignsOut) {
  mgr.signIn(u"a"_s);
  model->accountMgrStateModify(LoginState::success);
  ASSERT_TRUE(vn::test::waitUntil([&] { return calls.size() >= 2; }));
  EXPECT_EQ(calls.at(0), u"sub -1 loginStateChange true"_s);
  EXPECT_EQ(calls.at(1), u"main loginStateChange true"_s);

  VNEventBus::publish(TokenRefreshLogout());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !exitReasons.isEmpty(); }));
  EXPECT_EQ(exitReasons, QStringList{u"token_refresh_logout"_s});
}

}  // namespace

namespace {

TEST_F(LoginFlowsTest, PhoneMakerSignInEventOnlyOutsideAddAccount) {
  QStringList told;
  LoginServices::get().setAuthLogin = [&](bool autoLogin, QString name) {
    told << name + (autoLogin ? u" auto"_s : u""_s);
  };
  mgr.signIn(u"a"_s);
  LoginUtils::loginSendAccountEvent(true, nullptr, true);
  settle();
  EXPECT_TRUE(loginEvents.isEmpty());
  EXPECT_TRUE(told.isEmpty());
  LoginUtils::loginSendAccountEvent(true, nullptr, false);
  settle();
  EXPECT_EQ(loginEvents, QStringList{u"ok redirect"_s});
  EXPECT_EQ(told, QStringList{u"a auto"_s});
}

}  // namespace
