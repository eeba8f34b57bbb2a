// Download pacing: grants and waits per one-second window, on a driven tick.
#include "http/rate.h"

#include "plinth/module_log.h"
#include "plinth/ref_obj.h"
#include "plinth/tick.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

uint64_t g_rateNow = 0;
uint64_t rateTick() { return g_rateNow; }

std::mutex g_rateLogMutex;
std::vector<std::string> g_rateLog;
void rateLogSink(uint32_t level, const char* text)
{
    const std::lock_guard<std::mutex> lock(g_rateLogMutex);
    g_rateLog.push_back(std::to_string(level) + " " + text);
}

class RateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_rateNow = 5'000'000;
        m_prevTick = plinth::set_tick_function(&rateTick);
        m_prevSink = plinth::set_log_sink(&rateLogSink);
        g_rateLog.clear();
    }
    void TearDown() override
    {
        plinth::set_tick_function(m_prevTick);
        plinth::set_log_sink(m_prevSink);
    }
    static plinth::CRefObj<http::rate> make(uint64_t speedLimit) { return new http::rate(speedLimit * 1024); }

    plinth::tick_fn m_prevTick = nullptr;
    plinth::log_sink_fn m_prevSink = nullptr;
};

TEST_F(RateTest, SpeedEightGrantsOneKilobytePerWindow)
{
    auto pace = make(8);
    EXPECT_EQ(g_rateLog.front(), "1 rate::set_bit_speed|set speed 8192bit/s(1k/s)");
    uint32_t wait = 0;
    EXPECT_EQ(pace->get_available(wait), 1024u);
    EXPECT_EQ(wait, 1u);
    g_rateNow += 300;
    EXPECT_EQ(pace->get_available(wait), 0u);
    EXPECT_EQ(wait, 1001u - 300u);
    EXPECT_EQ(g_rateLog.back(), "8 rate::get_available|no remaining bytes now wait 701");
    g_rateNow += 699;
    EXPECT_EQ(pace->get_available(wait), 0u);
    EXPECT_EQ(wait, 2u);
    g_rateNow += 1;
    EXPECT_EQ(pace->get_available(wait), 1024u);
    EXPECT_EQ(g_rateLog.back(), "8 rate::get_available|left time >= 1000 max bytes 1024, remaining bytes 0, ret 1024");
    g_rateNow += 10;
    EXPECT_EQ(pace->get_available(wait), 0u);
    EXPECT_EQ(wait, 991u);
}

TEST_F(RateTest, LargeBudgetsAreHandedOutInBoundedPieces)
{
    // 8 Mbit/s: one window holds 1 MiB, four grants of 256 KiB.
    auto pace = make(8192);
    uint32_t wait = 0;
    g_rateNow += 1;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pace->get_available(wait), 262144u) << i;
    EXPECT_EQ(g_rateLog.back(), "8 rate::get_available|remaining bytes > 262144(524288)");
    // The last piece equals the largest grant, so it still goes by the "larger" branch.
    EXPECT_EQ(pace->get_available(wait), 262144u);
    EXPECT_EQ(pace->get_available(wait), 0u);
    EXPECT_EQ(wait, 1000u);

    // 100 KiB/s: one grant of the whole budget in the window's "remaining" branch.
    auto small = make(800);
    EXPECT_EQ(small->get_available(wait), 102400u);
    EXPECT_EQ(g_rateLog.back(), "8 rate::get_available|remaining bytes = 102400");
}

TEST_F(RateTest, IdleWindowsDoNotAccumulate)
{
    auto pace = make(8);
    uint32_t wait = 0;
    EXPECT_EQ(pace->get_available(wait), 1024u);
    g_rateNow += 7000;
    EXPECT_EQ(pace->get_available(wait), 1024u);
    EXPECT_EQ(pace->get_available(wait), 0u);
    EXPECT_EQ(wait, 1001u);
}

TEST_F(RateTest, AWindowNeverRunsBackwards)
{
    // Only the tick is read: whatever the time of day does, a window ends
    // 1000 ticks after it began, and a tick behind the window start waits a full window.
    auto pace = make(8);
    uint32_t wait = 0;
    EXPECT_EQ(pace->get_available(wait), 1024u);
    g_rateNow -= 50;
    EXPECT_EQ(pace->get_available(wait), 0u);
    EXPECT_EQ(wait, 1001u);
    g_rateNow += 1050;
    EXPECT_EQ(pace->get_available(wait), 1024u);
}

} // namespace
