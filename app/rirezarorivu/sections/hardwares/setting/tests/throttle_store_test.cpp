/*
 * Checks that a recorded firmware check holds back further checks of the same key for one hour.
 * Time comes from a manual clock, so window edges are reached by advancing it and not by waiting.
 * Several tests write the stored time directly to reach values that recordLastDetectionTime would
 * not produce, such as text or a time in the future. The last test runs without the preference
 * fixture.
 */
#include <gtest/gtest.h>

#include "await_task.h"
#include "firmware_upgrade_detect_throttle_store.h"
#include "manual_time_source.h"
#include "preference_store_fixture.h"
#include "shared_preferences_utils.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class ThrottleStoreTest : public vn::test::PreferenceStoreTest {
 protected:
  // Declared before scope because members are initialised in declaration order and scope is built
  // from clock.
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock =
      std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scope{clock};
};

TEST_F(ThrottleStoreTest, ACheckHoldsBackTheNextForOneHourOfItsKeyOnly) {
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S1"_s)));
  awaitTask(FirmwareUpgradeDetectThrottleStore::recordLastDetectionTime(u"S1"_s));
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u"firmware_upgrade_detect_time_S1"_s))
                .toLongLong(),
            clock->nowMs());
  EXPECT_TRUE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S1"_s)));
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S2"_s)));
  // The window is half open: one millisecond before its end still holds back, and the next one,
  // exactly at kThrottleWindowMs, lets the check run.
  clock->advance(FirmwareUpgradeDetectThrottleStore::kThrottleWindowMs - 1);
  EXPECT_TRUE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S1"_s)));
  clock->advance(1);
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S1"_s)));
}

TEST_F(ThrottleStoreTest, AStoredValueThatIsNoNumberCountsAsNoCheck) {
  awaitTask(SharedPreferencesUtils::setData(u"firmware_upgrade_detect_time_bad"_s, u"soon"_s));
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"bad"_s)));
  // A time stored as text still counts when it parses as a number; this one lies one second back,
  // well inside the window.
  awaitTask(SharedPreferencesUtils::setData(u"firmware_upgrade_detect_time_text"_s,
                                            QString::number(clock->nowMs() - 1'000)));
  EXPECT_TRUE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"text"_s)));
}

// Minutes since the stored time, against the window; negative minutes are a time in the future.
TEST_F(ThrottleStoreTest, TheWindowByMinutesSinceTheStoredTime) {
  const struct {
    qint64 minutesAgo;
    bool within;
  } rows[] = {{0, true}, {59, true}, {60, false}, {61, false}, {-5, true}, {-120, true}};
  for (const auto& row : rows) {
    // Each row overwrites the same key, so the rows do not depend on each other and the clock can
    // stand still.
    awaitTask(SharedPreferencesUtils::setData(u"firmware_upgrade_detect_time_S"_s,
                                              QVariant::fromValue(clock->nowMs() - row.minutesAgo * 60'000)));
    EXPECT_EQ(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S"_s)), row.within)
        << row.minutesAgo << " min";
  }
  // A future time holds until an hour after it, then lets the check run.
  awaitTask(SharedPreferencesUtils::setData(u"firmware_upgrade_detect_time_S"_s,
                                            QVariant::fromValue(clock->nowMs() + 30 * 60'000)));
  // The stored time is 30 minutes ahead. After 89 minutes it is 59 minutes old and still holds;
  // one more minute makes it 60, which ends the window.
  clock->advance(89 * 60'000);
  EXPECT_TRUE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S"_s)));
  clock->advance(60'000);
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S"_s)));
}

TEST_F(ThrottleStoreTest, ABlankSerialNumberReadsAndWritesNothing) {
  // A fresh time under the bare prefix would hold the check back if the blank serial number were
  // trimmed and then looked up.
  awaitTask(SharedPreferencesUtils::setData(u"firmware_upgrade_detect_time_"_s, QVariant::fromValue(clock->nowMs())));
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"  "_s)));
  awaitTask(FirmwareUpgradeDetectThrottleStore::recordLastDetectionTime(u" "_s));
  EXPECT_FALSE(awaitTask(SharedPreferencesUtils::getData(u"firmware_upgrade_detect_time_ "_s)).isValid());
}

// Without a store a check is never held back, and recording does not fail the check.
TEST(ThrottleStoreWithoutStoreTest, NeverHoldsBackAndRecordsNothing) {
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S1"_s)));
  awaitTask(FirmwareUpgradeDetectThrottleStore::recordLastDetectionTime(u"S1"_s));
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S1"_s)));
}

}  // namespace
