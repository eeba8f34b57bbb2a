// A managed call with a speed limit, its windows driven through the tick.
#include "scripted_http_server.h"

#include "http/http_callmgr.h"

#include "../../tidestream/tests/test_support.h"

#include "plinth/task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using http::test::ScriptedAnswer;
using http::test::ScriptedHttpServer;
using http::test::SeenRequest;
using tidestream::test::DrivenTick;
using tidestream::test::LogCapture;

class PacedReceiver : public http::icall_receiver, public plinth::CReference {
public:
    void on_call_end() override { done = true; }
    std::atomic<bool> done{false};
};

class ReactorWake : public plinth::CUnknownTask2 {
public:
    void Run() override {}
};

// Moves the tick past the waiting window and wakes the reactor to look at its timers.
void nextWindow(DrivenTick& tick, uint32_t ms)
{
    tick.advance(ms);
    plinth::CRefObj<plinth::ITask> wake(new ReactorWake);
    http::callmgr()->reactor().SetTimer(wake.get(), 0, true);
}

bool waitCount(const LogCapture& log, const std::string& part, int count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (log.count(part) < count && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return log.count(part) >= count;
}

TEST(PacedCall, OneGrantPerWindowOnTheTick)
{
    DrivenTick tick;
    LogCapture log;
    ASSERT_TRUE(http::start_callmgr());
    const std::string body(2048, 'r');
    ScriptedHttpServer server([&body](const SeenRequest&, int) { return ScriptedAnswer{http::test::response("200 OK", body)}; });
    plinth::CRefObj<http::url_call> call(new http::url_call(server.url("/slow")));
    call->speed_limit = 8;
    call->timeout = 60000;
    plinth::CRefObj<PacedReceiver> receiver(new PacedReceiver);
    const auto start = std::chrono::steady_clock::now();
    http::call3(call.get(), receiver.get());

    // Head and body need three grants of 1024 bytes: the first at once, two after a window each.
    const std::string waiting = "rate::get_available|no remaining bytes now wait 1001";
    for (int window = 1; window <= 2; ++window) {
        ASSERT_TRUE(waitCount(log, waiting, window)) << window;
        EXPECT_FALSE(receiver->done);
        nextWindow(tick, 1001);
        ASSERT_TRUE(waitCount(log, "read_task::operator|rate next len=1024", window)) << window;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!receiver->done && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(receiver->done);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(call->error_code(nullptr), 0);
    EXPECT_EQ(call->content(), body);
    EXPECT_TRUE(log.contains("1 rate::set_bit_speed|set speed 8192bit/s(1k/s)"));
    EXPECT_EQ(log.count("rate::get_available|left time >= 1000 max bytes 1024, remaining bytes 0, ret 1024"), 2);
    http::stop_callmgr();
}

} // namespace
