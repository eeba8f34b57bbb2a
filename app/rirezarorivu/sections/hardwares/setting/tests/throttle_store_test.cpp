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
  clock->advance(FirmwareUpgradeDetectThrottleStore::kThrottleWindowMs - 1);
  EXPECT_TRUE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S1"_s)));
  clock->advance(1);
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S1"_s)));
}

TEST_F(ThrottleStoreTest, AStoredValueThatIsNoPastTimeCountsAsNoCheck) {
  awaitTask(SharedPreferencesUtils::setData(u"firmware_upgrade_detect_time_bad"_s, u"soon"_s));
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"bad"_s)));
  awaitTask(SharedPreferencesUtils::setData(u"firmware_upgrade_detect_time_future"_s,
                                            QVariant::fromValue(clock->nowMs() + 5'000)));
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"future"_s)));
}

// Without a store a check is never held back, and recording does not fail the check.
TEST(ThrottleStoreWithoutStoreTest, NeverHoldsBackAndRecordsNothing) {
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S1"_s)));
  awaitTask(FirmwareUpgradeDetectThrottleStore::recordLastDetectionTime(u"S1"_s));
  EXPECT_FALSE(awaitTask(FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(u"S1"_s)));
}

}  // namespace
