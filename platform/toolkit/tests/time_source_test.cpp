#include "manual_time_source.h"
#include "time_source.h"

#include "await_task.h"

#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <vector>

namespace vn::toolkit {
namespace {

using vn::test::awaitTask;

class ManualTimeSourceTest : public ::testing::Test {
 protected:
  std::shared_ptr<ManualTimeSource> clock = std::make_shared<ManualTimeSource>(1'000'000, 500);
  ScopedTimeSource installed{clock};
  std::vector<std::pair<std::string, qint64>> fired;  // name, monotonic time when it fired

  std::function<void()> record(const std::string& name) {
    return [this, name] { fired.emplace_back(name, monotonicMs()); };
  }
};

TEST_F(ManualTimeSourceTest, TimersFireInDueOrderThenArmingOrderWithTheClockAtTheirDueTime) {
  const auto c = singleShot(300, record("c"));
  const auto a = singleShot(100, record("a"));
  const auto b1 = singleShot(200, record("b1"));
  const auto b2 = singleShot(200, record("b2"));
  const auto late = singleShot(1000, record("late"));
  EXPECT_TRUE(fired.empty());

  clock->advance(300);
  const std::vector<std::pair<std::string, qint64>> expected = {
      {"a", 600}, {"b1", 700}, {"b2", 700}, {"c", 800}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(monotonicMs(), 800);
  EXPECT_EQ(nowMs(), 1'000'300);
  EXPECT_FALSE(a->isActive());
  EXPECT_TRUE(late->isActive());
}

TEST_F(ManualTimeSourceTest, PeriodicTimerFiresOncePerIntervalUntilCancelled) {
  auto tick = periodic(100, record("tick"));
  const auto once = singleShot(250, record("once"));
  clock->advance(350);
  std::vector<std::string> names;
  for (const auto& f : fired) {
    names.push_back(f.first + "@" + std::to_string(f.second - 500));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"tick@100", "tick@200", "once@250", "tick@300"}));

  tick->cancel();
  fired.clear();
  clock->advance(1000);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(ManualTimeSourceTest, CallbacksMayArmAndCancelTimersDuringAdvance) {
  std::unique_ptr<Timer> chained;
  std::unique_ptr<Timer> victim = singleShot(150, record("victim"));
  std::unique_ptr<Timer> self;
  const auto first = singleShot(100, [&] {
    record("first")();
    chained = singleShot(20, record("chained"));
    victim.reset();
  });
  self = periodic(60, [&] {
    record("self")();
    self->cancel();
  });
  clock->advance(200);
  std::vector<std::string> names;
  for (const auto& f : fired) {
    names.push_back(f.first);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"self", "first", "chained"}));
  EXPECT_EQ(fired.back().second, 620);
}

TEST_F(ManualTimeSourceTest, DestroyedTimerNeverFires) {
  auto timer = singleShot(10, record("x"));
  timer.reset();
  clock->advance(100);
  EXPECT_TRUE(fired.empty());
}

// A rule of the form "retry after 600 s" runs in no real time at all.
TEST_F(ManualTimeSourceTest, SleepForResumesWhenManualTimeReachesIt) {
  bool resumed = false;
  const auto sleeper = [&]() -> QCoro::Task<> {
    co_await sleepFor(600'000);
    resumed = true;
  };
  auto task = sleeper();
  clock->advance(599'999);
  EXPECT_FALSE(resumed);
  clock->advance(1);
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(task.isReady());
}

TEST_F(ManualTimeSourceTest, WallClockCanJumpWithoutFiringTimers) {
  const auto t = singleShot(10, record("x"));
  clock->setNowMs(5);
  EXPECT_EQ(nowMs(), 5);
  EXPECT_EQ(monotonicMs(), 500);
  EXPECT_TRUE(fired.empty());
  clock->advance(10);
  EXPECT_EQ(nowMs(), 15);
}

TEST(SystemTimeSourceTest, RealTimersAndSleepRunOnTheEventLoop) {
  installTimeSource(nullptr);
  EXPECT_EQ(timeSource(), systemTimeSource());
  QElapsedTimer elapsed;
  elapsed.start();
  const auto task = []() -> QCoro::Task<int> {
    int ticks = 0;
    auto tick = periodic(5, [&ticks] { ++ticks; });
    co_await sleepFor(60);
    co_return ticks;
  };
  const int ticks = awaitTask(task());
  EXPECT_GE(elapsed.elapsed(), 55);
  EXPECT_GE(ticks, 2);
  EXPECT_GT(nowMs(), 1'600'000'000'000);
}

}  // namespace
}  // namespace vn::toolkit
