#include <gtest/gtest.h>

#include <memory>

#include "manual_time_source.h"
#include "pexa_bubble_timer_text.h"
#include "time_source.h"

namespace {

TEST(PexaBubbleTimerTextTest, ElapsedSecondsReadAsHoursMinutesAndSeconds) {
  const struct {
    qint64 seconds;
    const char* text;
  } cases[] = {{0, "00:00:00"},      {59, "00:00:59"},      {60, "00:01:00"},        {3600, "01:00:00"},
               {3661, "01:01:01"},   {36000, "10:00:00"},   {360005, "100:00:05"},   {-5, "00:00:00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PexaBubbleTimerText::constructTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
  }
}

TEST(PexaBubbleTimerTextTest, CountsOnEachSecondAndTakesANewStartAtTheNextTick) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource guard(clock);
  const qint64 now = clock->nowMs() / 1000;
  PexaBubbleTimerText text(now - 59);
  EXPECT_EQ(text.text(), QStringLiteral("00:00:59"));
  clock->advance(1000);
  EXPECT_EQ(text.text(), QStringLiteral("00:01:00"));
  // A start 5 s in the future shows no negative time.
  text.setStartTime(now + 1 + 5);
  EXPECT_EQ(text.text(), QStringLiteral("00:00:00"));
  clock->advance(1000);
  EXPECT_EQ(text.text(), QStringLiteral("00:00:00"));
  text.setStartTime(0);
  clock->advance(1000);
  // A start of 0 counts the hours since 1970.
  EXPECT_EQ(text.text(), PexaBubbleTimerText::constructTime(now + 3));
}

}  // namespace
