// Countdown rules and the one-second tickers, on the manual clock.

#include <gtest/gtest.h>

#include "countdown_progress_helper.h"
#include "manual_time_source.h"
#include "multi_countdown_ticker.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PlugCntDown record(qint64 count, qint64 remain, qint64 action, qint64 result = 0) {
  PlugCntDown value;
  value.count = count;
  value.remain = remain;
  value.action = action;
  value.result = result;
  return value;
}

class CountdownTest : public ::testing::Test {
 protected:
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scope{clock};
};

TEST_F(CountdownTest, RunningTickableAndProgressTable) {
  struct Case {
    std::optional<PlugCntDown> record;
    qint64 live;
    bool running;
    bool tickable;
    std::optional<double> progress;
  };
  const Case cases[] = {
      {record(600, 0, 0), 0, true, false, std::nullopt},  // shown, but nothing to tick
      {record(600, 150, 0), 150, true, true, 0.25},       // switch-off: the share still to run
      {record(600, 150, 1), 150, true, true, 0.75},       // switch-on: the share run
      {record(600, 150, -1), 150, true, true, 0.75},      // no action counts as switch-on
      {record(600, 150, 1), 0, true, true, std::nullopt},
      {record(600, 150, 0), 900, true, true, 1.0},        // clamped to the count
      {record(0, 10, 0), 10, false, false, std::nullopt},
      {record(600, 150, 0, 7), 150, false, false, std::nullopt},
      {std::nullopt, 10, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CountdownProgressHelper::signature(c.record).value_or(u"none"_s).toStdString());
    EXPECT_EQ(CountdownProgressHelper::isRunning(c.record), c.running);
    EXPECT_EQ(CountdownProgressHelper::isValid(c.record), c.tickable);
    EXPECT_EQ(CountdownProgressHelper::progress(c.record, c.live), c.progress);
    EXPECT_EQ(CountdownProgressHelper::buildEndAt(c.record, 1000).has_value(), c.tickable);
  }
  EXPECT_EQ(CountdownProgressHelper::signature(record(600, 150, 0)), u"true|600|150|0"_s);
  EXPECT_EQ(CountdownProgressHelper::buildEndAt(record(600, 150, 0), 1000), 151000);
}

TEST_F(CountdownTest, LiveRemainTruncatesAndNeverGoesNegative) {
  const qint64 end = vn::toolkit::nowMs() + 10'000;
  EXPECT_EQ(CountdownProgressHelper::liveRemainSeconds(std::nullopt, 42), 42);
  clock->setNowMs(end - 400);
  EXPECT_EQ(CountdownProgressHelper::liveRemainSeconds(end, 42), 0);
  clock->setNowMs(end - 1600);
  EXPECT_EQ(CountdownProgressHelper::liveRemainSeconds(end, 42), 1);
  clock->setNowMs(end + 5000);
  EXPECT_EQ(CountdownProgressHelper::liveRemainSeconds(end, 42), 0);
}

TEST_F(CountdownTest, SingleTickerKeepsItsEndForTheSameCountdownAndExpiresOnce) {
  int ticks = 0;
  int expiries = 0;
  SingleCountdownTicker ticker([&] { ++ticks; }, [&] { ++expiries; });
  ticker.update(record(600, 0, 1));
  EXPECT_FALSE(ticker.isTicking()) << "running but not tickable: no timer";
  EXPECT_EQ(ticker.liveRemainSeconds(0), 0);
  EXPECT_EQ(ticker.progress(record(600, 0, 1), 0), std::nullopt);

  ticker.update(record(600, 3, 1));
  ASSERT_TRUE(ticker.isTicking());
  const auto firstEnd = ticker.endAtMs();
  clock->advance(1000);
  ticker.update(record(600, 3, 1));
  EXPECT_EQ(ticker.endAtMs(), firstEnd) << "an equal record keeps the first end";
  EXPECT_EQ(ticks, 1);
  ticker.update(record(600, 5, 1));
  EXPECT_EQ(ticker.endAtMs(), vn::toolkit::nowMs() + 5000) << "a new remain re-anchors at the call";

  clock->advance(4000);
  EXPECT_EQ(expiries, 0);
  clock->advance(1000);
  EXPECT_EQ(expiries, 1);
  EXPECT_FALSE(ticker.isTicking());
  clock->advance(3000);
  EXPECT_EQ(expiries, 1);
  ticker.update(record(600, 5, 1));
  EXPECT_TRUE(ticker.isTicking()) << "expiry forgot the signature: the same record arms again";
  ticker.update(std::nullopt);
  EXPECT_FALSE(ticker.isTicking());
}

TEST_F(CountdownTest, TwoOutletsEndingInOneTickAreReportedTogetherOnce) {
  QList<QString> calls;
  QSet<int> ended;
  MultiCountdownTicker<int> ticker([&] { calls << u"tick"_s; }, [&] { calls << u"any"_s; },
                                   [&](const QSet<int>& keys) {
                                     calls << u"keys"_s;
                                     ended = keys;
                                   });
  ticker.replaceAll({{0, record(600, 2, 0)}, {1, record(60, 0, 1)}, {2, record(600, 2, 1)}, {3, std::nullopt}});
  EXPECT_EQ(ticker.keys(), (QList<int>{0, 2})) << "only tickable countdowns, in the given order";
  EXPECT_EQ(ticker.progress(2, record(600, 2, 1)), (600.0 - 2) / 600);
  clock->advance(1000);
  EXPECT_EQ(calls, QList<QString>{u"tick"_s});
  calls.clear();
  clock->advance(1000);
  EXPECT_EQ(calls, (QList<QString>{u"tick"_s, u"any"_s, u"keys"_s}));
  EXPECT_EQ(ended, (QSet<int>{0, 2}));
  EXPECT_FALSE(ticker.isTicking()) << "no key left";

  ticker.replaceAll({{4, record(600, 100, 0)}, {5, record(600, 100, 0)}});
  ticker.removeKeys({4});
  EXPECT_TRUE(ticker.isTicking());
  ticker.removeKeys({5});
  EXPECT_FALSE(ticker.isTicking());
}

}  // namespace
