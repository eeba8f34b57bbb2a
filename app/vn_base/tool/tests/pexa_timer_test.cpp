/*
 * Runs PexaTimer on a manual clock, so ticks come from advance() and no test waits. The fixture
 * installs the clock before a test builds its timer, and the callbacks count into ticks, which
 * goes on counting when the timer's own tick() starts again at 0.
 */
#include <gtest/gtest.h>

#include <memory>

#include "manual_time_source.h"
#include "pexa_timer.h"

namespace {

class PexaTimerTest : public ::testing::Test {
 protected:
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Must stay below clock: members are built in the order they are declared, and this one is built
  // from the clock.
  vn::toolkit::ScopedTimeSource scoped{clock};
  int ticks = 0;
};

TEST_F(PexaTimerTest, TicksEveryPeriodFromConstruction) {
  PexaTimer timer(1000, [this](PexaTimer&) { ++ticks; });
  EXPECT_TRUE(timer.isActive());
  clock->advance(999);
  EXPECT_EQ(ticks, 0);
  clock->advance(1);
  EXPECT_EQ(ticks, 1);
  // One advance over two periods delivers both ticks, 1 + 2 = 3.
  clock->advance(2000);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(timer.tick(), 3);
}

TEST_F(PexaTimerTest, ResetPostponesTheNextTickAFullPeriodAndRestartsTheCount) {
  PexaTimer timer(1000, [this](PexaTimer&) { ++ticks; });
  clock->advance(1000);
  ASSERT_EQ(timer.tick(), 1);
  clock->advance(700);
  // The reset comes at 1700 ms, so the next tick is due at 2700 and not at 2000.
  timer.reset();
  EXPECT_EQ(timer.tick(), 0);
  clock->advance(300);  // where the old timer would have ticked
  EXPECT_EQ(ticks, 1);
  clock->advance(700);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(timer.tick(), 1);
}

TEST_F(PexaTimerTest, CancelTwiceIsHarmlessAndResetStartsItAgain) {
  PexaTimer timer(500, [this](PexaTimer&) { ++ticks; });
  timer.cancel();
  timer.cancel();
  EXPECT_FALSE(timer.isActive());
  clock->advance(2000);
  EXPECT_EQ(ticks, 0);
  timer.reset();
  EXPECT_TRUE(timer.isActive());
  clock->advance(500);
  EXPECT_EQ(ticks, 1);
}

// The engine's poll cancels its own timer from inside a tick and later restarts it.
TEST_F(PexaTimerTest, ACallbackMayCancelOrResetItsOwnTimer) {
  PexaTimer timer(1000, [this](PexaTimer& self) {
    ++ticks;
    if (ticks == 2) self.cancel();
  });
  // Five periods pass in one step, but the cancel inside the second tick also stops the three
  // still to come.
  clock->advance(5000);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(timer.isActive());
  timer.reset();
  clock->advance(1000);
  EXPECT_EQ(ticks, 3);
}

}  // namespace
