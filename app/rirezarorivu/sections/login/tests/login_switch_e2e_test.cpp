// The account switch and the forced sign-in against the real account manager on the stand-in
// back end.
#include <QtCore/QJsonObject>

#include "account_mgr_fixture.h"
#include "account_mgr_model.h"
#include "login_account_mgr.h"
#include "login_services.h"
#include "login_view_model.h"
#include "shell_events.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Replaces the window and client services with recorders that answer at once, while the account
// manager stays real. Tests read the order of window messages from `messages` and the published
// exits from `exitReasons`.
class LoginSwitchTest : public account_test::AccountMgrTest {
 protected:
  void SetUp() override {
    AccountMgrTest::SetUp();
    LoginServices::reset();
    VNEventBus::resetForTest();
    LoginServices& s = LoginServices::get();
    s.sendToMain = [this](QString method, QCborMap) -> QCoro::Task<QCborValue> {
      messages << u"main "_s + method;
      co_return QCborValue();
    };
    s.sendToSub = [this](QString method, QString id, QCborMap) -> QCoro::Task<QCborValue> {
      messages << u"sub "_s + id + u' ' + method;
      co_return QCborValue();
    };
    // Reports one sub-window with the id "3", which is why the message recorded for it starts with
    // "sub 3".
    s.mainWindows = []() -> QCoro::Task<QList<QPair<QString, QString>>> {
      co_return QList<QPair<QString, QString>>{{u"badgeConnectGroup"_s, u"3"_s}};
    };
    s.windowId = [](QString) -> QCoro::Task<QString> { co_return u"-1"_s; };
    s.bindClient = []() -> QCoro::Task<std::variant<int, bool>> { co_return true; };
    s.appContext = [] { return nullptr; };
    exits = VNEventBus::registerSubscription<ExitAccountEvent>(
        u"t-exit"_s, [this](const ExitAccountEvent& e) { exitReasons << e.reason; });
  }
  void TearDown() override {
    // The exit subscription's callback captures this fixture, so the bus is cleared while the
    // fixture still exists.
    VNEventBus::resetForTest();
    LoginServices::reset();
    AccountMgrTest::TearDown();
  }

  QStringList messages, exitReasons;
  std::shared_ptr<VNEventSubscription> exits;
};

TEST_F(LoginSwitchTest, RefusedSwitchSignsTheOldAccountInAgain) {
  ASSERT_TRUE(signIn(u"a"_s));
  const bool switched = vn::test::awaitTask(
      AccountMgrModel::changeAccountReal(VNAccount::fromPwd(u"nobody"_s, u"wrong"_s)));
  EXPECT_FALSE(switched);
  // Guards the two at() calls below. More messages may follow, but the main window must be told to
  // close its connections before the sub-window is.
  ASSERT_GE(messages.size(), 2);
  EXPECT_EQ(messages.at(0), u"main connectGroupCloseAllConnection"_s);
  EXPECT_EQ(messages.at(1), u"sub 3 connectGroupCloseAllConnection"_s);
  // The switch to "nobody" reports false, yet the manager ends signed in as "a" again.
  EXPECT_TRUE(mgr().isLoginSuccess());
  ASSERT_TRUE(mgr().currentAccount());
  EXPECT_EQ(mgr().currentAccount()->name(), u"a"_s);
  // Gives an event queued for a later turn the chance to arrive; without these turns the empty
  // list would prove little.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(exitReasons.isEmpty());
}

TEST_F(LoginSwitchTest, ForceLoginOfTheCurrentAccountKeepsItSignedIn) {
  ASSERT_TRUE(signIn(u"a"_s));
  // Added after the first sign-in, so the states it records belong to the forced one. A logout
  // among them would mean the account was dropped on the way.
  auto listener = std::make_shared<account_test::RecordingStateListener>();
  mgr().addWeakListener(listener);
  EXPECT_TRUE(vn::test::awaitTask(AccountMgrModel::forceLogin(VNAccount::fromPwd(u"a"_s, account_test::kPassword), true)));
  EXPECT_FALSE(listener->states.contains(LoginState::logout));
  EXPECT_TRUE(mgr().isLoginSuccess());
}

// A page hands over a sign-in the back end refuses: nothing of it is remembered, and the account
// that was signed in stays signed in.
TEST_F(LoginSwitchTest, RefusedForcedSignInLeavesTheSavedAccountsAndTheSignedInOne) {
  addUser(u"b"_s, u"43"_s);
  ASSERT_TRUE(signIn(u"a"_s));
  // Saving goes through this queue, so the test waits for it before reading what is stored.
  StoreIoQueue::share().waitForIdle();
  // Sorts the names so that comparing before and after does not depend on the stored order.
  const auto savedNames = [] {
    QStringList names;
    for (const auto& account : vn::test::awaitTask(AccountMgrModel::loadHistoryAccounts())) names << account->name();
    names.sort();
    return names;
  };
  const QStringList before = savedNames();
  // "b" exists at the back end but has never signed in here, so only "a" is saved.
  ASSERT_EQ(before, QStringList{u"a"_s});

  // Starts from a token really issued for "b" and changes only its access token, so the rest of
  // the sign-in data stays well formed.
  QJsonObject forged = issue(u"b"_s);
  forged.insert(u"access_token"_s, QString(u"forged."_s + forged.value(u"access_token"_s).toString()));
  const auto refused = VNAccount::fromAuth(AuthToken::fromJson(forged.toVariantMap()), u"b"_s);
  EXPECT_FALSE(vn::test::awaitTask(AccountMgrModel::forceLogin(refused, true), std::chrono::seconds(20)));
  // A wrongly queued save of "b" would be finished by now and visible to the checks below.
  StoreIoQueue::share().waitForIdle();

  EXPECT_EQ(savedNames(), before);
  EXPECT_TRUE(readBase(u"b"_s).isEmpty());
  EXPECT_FALSE(readBase(u"a"_s).isEmpty());
  ASSERT_TRUE(mgr().currentAccount());
  EXPECT_EQ(mgr().currentAccount()->name(), u"a"_s);
  EXPECT_TRUE(mgr().isLoginSuccess());
}

TEST_F(LoginSwitchTest, AutomaticSignInUsesTheSavedAccountAndItsOwnSaveReason) {
  ASSERT_TRUE(signIn(u"a"_s));
  StoreIoQueue::share().waitForIdle();
  // The next start of the app: a fresh manager over the same files.
  VNAccountMgr::_resetShareForTest();
  // Drops the first sign-in's events, so the save found below can only come from the automatic
  // one.
  observer->events.clear();

  vn::test::awaitTask(AccountMgrModel::tryAutoLogin(u"network_online"_s));
  EXPECT_TRUE(mgr().isLoginSuccess());
  // The expected line carries the account name and the reason `auto_login_success`; the joined
  // list is printed if it is missing.
  EXPECT_TRUE(observer->events.contains(u"save a auto_login_success auth"_s))
      << observer->events.join(u" | "_s).toStdString();
  EXPECT_EQ(mgr().loginFlowStatus(), LoginFlowStatus::autoLogin);
}

}  // namespace
