// The connect error codes as authorisation statuses, and the per-host countdowns on a driven
// clock.

#include <gtest/gtest.h>

#include "credit_app_auth_manager.h"
#include "credit_app_auth_model.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using ControlStatus = PersonalCreditControlStatus;

namespace {

// Records what the code logs, since the wording of the log is part of what these tests check.
class CreditStatusTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&_log); }
  // The logger points into this fixture, so it is detached before the fixture is destroyed.
  void TearDown() override { VnLogger::setImpl(nullptr); }
  vn::test::RecordingLogger _log;
};

TEST_F(CreditStatusTest, ConnectErrorCodesGiveTheirStatusAndAnUnknownOneStartsOver) {
  // Some codes share a status: two give verify failed and two give none. The logged text is what
  // tells those rows apart.
  const struct {
    qint64 code;
    ControlStatus status;
    QString text;
  } cases[] = {
      {134340609, ControlStatus::personalCreditControlVerifyFailed, u"Credit verification failed - private key lost"_s},
      {134340618, ControlStatus::personalCreditControlNone, u"Credit login type error"_s},
      {134340641, ControlStatus::personalCreditControlVerifyFailed, u"Credit verification failed - validation error"_s},
      {150716431, ControlStatus::personalCreditControlNone, u"Credit apply is no record"_s},
      {150724619, ControlStatus::personalCreditControlBefore, u"Credit authorization not exists"_s},
      {150724620, ControlStatus::personalCreditControlFirst, u"Credit first device not set"_s},
      {150724621, ControlStatus::personalCreditControlReject, u"Credit request refused"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Cleared for each row, so a message from an earlier code cannot satisfy the check for this
    // one.
    _log.clear();
    EXPECT_EQ(CreditAppAuthManager::getCreditConnectErrorStatus(c.code), c.status);
    EXPECT_TRUE(_log.contains(u"[getCreditConnectErrorStatus] Error: "_s + c.text));
  }
  _log.clear();
  // 0 is not among the known codes, so it falls back to the start status and leaves a warning.
  EXPECT_EQ(CreditAppAuthManager::getCreditConnectErrorStatus(0), ControlStatus::personalCreditControlStart);
  EXPECT_TRUE(_log.contains(u"warning:[credit_app_auth_manager] [getCreditConnectErrorStatus] Unknown error code: 0"_s));
  EXPECT_EQ(toString(ControlStatus::personalCreditControlVerifyPasswordFailed),
            u"PersonalCreditControlStatus.personalCreditControlVerifyPasswordFailed"_s);
}

TEST_F(CreditStatusTest, ACountdownRunsOutOnItsThirdTickAndARestartReusesTheEntry) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // The manual clock has to be in place before the first countdown starts, so that its ticks
  // follow advance().
  vn::toolkit::ScopedTimeSource scoped(clock);
  CreditAppAuthTimerManager timers;
  timers.setRemainSeconds(ControlStatus::personalCreditControlNow, u"9"_s, 3);
  EXPECT_TRUE(_log.contains(u"info:[CreditAppAuthTimerManager] setRemainSeconds for 9: 3"_s));
  // Two of the three seconds pass, leaving 1.
  clock->advance(2000);
  // Stops the test here if the entry is gone, because the next line dereferences it.
  ASSERT_TRUE(timers.getRemainSeconds(u"9"_s));
  EXPECT_EQ(timers.getRemainSeconds(u"9"_s)->remaining, 1);
  clock->advance(1000);
  // The last tick removes the entry instead of leaving it at 0 seconds.
  EXPECT_FALSE(timers.getRemainSeconds(u"9"_s)) << "the entry outlived its countdown";
  EXPECT_EQ(clock->pendingTimerCount(), 0);

  // Zero seconds keeps the status without a timer; a new start counts on the same entry.
  timers.setRemainSeconds(ControlStatus::personalCreditControlBefore, u"9"_s, 0);
  ASSERT_TRUE(timers.getRemainSeconds(u"9"_s));
  EXPECT_EQ(timers.getRemainSeconds(u"9"_s)->status, ControlStatus::personalCreditControlBefore);
  EXPECT_EQ(clock->pendingTimerCount(), 0);
  // Starts over on a host that already has an entry. One second later 5 has become 4; a second
  // timer on the same entry would also show in the pending count.
  timers.setRemainSeconds(ControlStatus::personalCreditControlNow, u"9"_s, 5);
  clock->advance(1000);
  EXPECT_EQ(timers.getRemainSeconds(u"9"_s)->remaining, 4);
  EXPECT_EQ(clock->pendingTimerCount(), 1) << "a restart left the old timer running";
}

TEST_F(CreditStatusTest, RemoveKeepsTheEntryStoppedAndClearDropsIt) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  // The model is one shared instance, so an entry left behind would be visible to later tests;
  // this test clears its own.
  CreditAppAuthModel& model = CreditAppAuthModel::_instance();
  model.setRemainSeconds(ControlStatus::personalCreditControlNow, u"7"_s, 60);
  model.removeRemainSeconds(u"7"_s);
  // Lets five seconds pass to show that the countdown was really stopped: the entry neither ticks
  // nor expires.
  clock->advance(5000);
  ASSERT_TRUE(model.getRemainSeconds(u"7"_s));
  // Removing sets the remaining time to 0 but keeps the status, unlike a countdown that runs out,
  // which takes the entry with it.
  EXPECT_EQ(model.getRemainSeconds(u"7"_s)->remaining, 0);
  EXPECT_EQ(model.getRemainSeconds(u"7"_s)->status, ControlStatus::personalCreditControlNow);
  model.clearRemainSeconds(u"7"_s);
  EXPECT_FALSE(model.getRemainSeconds(u"7"_s));
  model.clearRemainSeconds(u"absent"_s);  // nothing to clear is no error
  // Stopping an unknown host must not create an entry for it, which the next check confirms.
  model.removeRemainSeconds(u"absent"_s);
  EXPECT_FALSE(model.getRemainSeconds(u"absent"_s));
}

}  // namespace
