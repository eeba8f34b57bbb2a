// The sign-in poll on the manual clock.
#include <gtest/gtest.h>

#include "login_status_helper.h"
#include "manual_time_source.h"

namespace {

class LoginStatusHelperTest : public ::testing::Test {
 protected:
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  LoginStatusHelper helper;
  QList<std::pair<LoginState, int>> calls;
  LoginStatusHelper::Callback record() {
    return [this](LoginState state, int count) { calls.append({state, count}); };
  }
};

TEST_F(LoginStatusHelperTest, AStateThatStaysSignedOutIsPolledEightTimesEveryTwoSeconds) {
  helper.checkAccountStatus(record());
  clock->advance(1999);
  EXPECT_TRUE(calls.isEmpty());
  clock->advance(1);
  ASSERT_EQ(calls.size(), 1);
  clock->advance(60'000);
  ASSERT_EQ(calls.size(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(calls[i].first, LoginState::logout);
    EXPECT_EQ(calls[i].second, i);
  }
  EXPECT_FALSE(helper.isChecking());
}

TEST_F(LoginStatusHelperTest, SuccessBeforeTheFirstTickCallsBackOnce) {
  helper.checkAccountStatus(record());
  helper.accountMgrStateModify(LoginState::success);
  clock->advance(20'000);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0], std::make_pair(LoginState::success, 0));
}

TEST_F(LoginStatusHelperTest, ARestartCountsFromZeroAndCloseStopsAtOnce) {
  helper.checkAccountStatus(record());
  clock->advance(4000);
  helper.checkAccountStatus(record());
  clock->advance(2000);
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls[2].second, 0);
  helper.accountMgrStateModify(LoginState::logging);
  clock->advance(2000);
  EXPECT_EQ(calls[3], std::make_pair(LoginState::logging, 1));
  helper.closeCheckLoginStatus();
  clock->advance(20'000);
  EXPECT_EQ(calls.size(), 4);
}

}  // namespace
