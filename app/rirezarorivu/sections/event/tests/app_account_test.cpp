#include <QtCore/QList>

#include <gtest/gtest.h>

#include "app_account.h"

namespace {

class Account final : public AppAccount {
 public:
  LoginState loginState() const override { return state; }
  void report(LoginState next) {
    state = next;
    Q_EMIT loginStateModified(state);
    Q_EMIT changed();
  }
  LoginState state = LoginState::logout;
};

// What a listener connected to current() at one moment hears afterwards.
struct Listener {
  explicit Listener(AppAccount& account) {
    QObject::connect(&account, &AppAccount::changed, &context, [this] { ++changes; });
    QObject::connect(&account, &AppAccount::loginStateModified, &context, [this](LoginState s) { states << s; });
  }
  QObject context;
  int changes = 0;
  QList<LoginState> states;
};

class AppAccountTest : public ::testing::Test {
 protected:
  void SetUp() override { AppAccount::install(nullptr); }
  void TearDown() override { AppAccount::install(nullptr); }
};

TEST_F(AppAccountTest, AListenerOfTheBaseHearsTheAccountInstalledLaterOnceEachUntilItIsReplaced) {
  Listener early(AppAccount::current());
  Account first;
  AppAccount::install(&first);
  EXPECT_EQ(&AppAccount::current(), &first);
  EXPECT_EQ(early.changes, 1) << "the install itself is a change";
  Listener late(AppAccount::current());

  first.report(LoginState::success);
  EXPECT_EQ(early.states, QList<LoginState>{LoginState::success});
  EXPECT_EQ(late.states, QList<LoginState>{LoginState::success});
  EXPECT_EQ(early.changes, 2);
  EXPECT_EQ(late.changes, 1);

  // Installing the same account again changes nothing and doubles no relay.
  AppAccount::install(&first);
  first.report(LoginState::failure);
  EXPECT_EQ(early.states.size(), 2);
  EXPECT_EQ(early.changes, 3);

  Account second;
  AppAccount::install(&second);
  EXPECT_EQ(early.changes, 4);
  first.report(LoginState::logout);
  EXPECT_EQ(early.states.size(), 2) << "the replaced account is no longer heard through the base";
  second.report(LoginState::success);
  EXPECT_EQ(early.states.last(), LoginState::success);

  AppAccount::install(nullptr);
  EXPECT_FALSE(AppAccount::current().isSignedIn());
  const int before = early.changes;
  second.report(LoginState::success);
  EXPECT_EQ(early.changes, before);
}

TEST_F(AppAccountTest, AnAccountThatGoesLeavesTheBaseAnsweringSignedOut) {
  Listener early(AppAccount::current());
  {
    Account gone;
    AppAccount::install(&gone);
    gone.report(LoginState::success);
    EXPECT_TRUE(AppAccount::current().isSignedIn());
  }
  EXPECT_FALSE(AppAccount::current().isSignedIn());
  EXPECT_EQ(early.states, QList<LoginState>{LoginState::success});
  Account next;
  AppAccount::install(&next);
  next.report(LoginState::failure);
  EXPECT_EQ(early.states.last(), LoginState::failure);
}

}  // namespace
