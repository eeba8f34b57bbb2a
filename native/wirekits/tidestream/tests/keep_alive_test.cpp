// Keep-alive layer: check period, idle close on the tick, transparency and lifetime.

#include "stream_fixture.h"

#include "tidestream/passive_keep_alive_handler.h"

#include "plinth/mem_alloctor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace tidestream {
namespace {

using test::DrivenTick;
using test::EventRecorder;
using test::SocketPair;

// Records what the layer asks of its timer instead of running anything.
class RecordingTimer final : public ITimer {
public:
    struct Call {
        plinth::ITask* task;
        uint64_t interval;
        bool once;
    };
    bool SetTimer(plinth::ITask* task, uint64_t interval, bool once) override
    {
        sets.push_back({task, interval, once});
        return true;
    }
    bool KillTimer(plinth::ITask* task) override
    {
        kills.push_back(task);
        return true;
    }
    std::vector<Call> sets;
    std::vector<plinth::ITask*> kills;
};

// A socket stream on one end of a socket pair with a keep-alive layer on top.
struct KeepAliveRig {
    explicit KeepAliveRig(uint64_t timeout, plinth::IBuffer* packet = nullptr)
    {
        stream = new CSockStream(1);
        keepAlive = CreatePassiveKeepAlive(stream.get(), &timer, timeout, packet);
        keepAlive->SetHandler(&user);
    }
    // What the socket stream reports reaches the layer as its handler.
    void deliver(int32_t event, plinth::IBuffer* buffer = nullptr, uint32_t length = 0)
    {
        stream->GetHandler()->Handle(stream.get(), event, buffer, length);
    }
    IBaseStream* face() { return keepAlive.get(); }

    RecordingTimer timer;
    EventRecorder user;
    SocketPair pair;
    plinth::CRefObj<CSockStream> stream;
    plinth::CRefObj<CPassiveKeepAliveHandler> keepAlive;
};

TEST(TidestreamKeepAlive, CheckPeriodIsAQuarterOfTheTimeOutCappedAtFiveMinutes)
{
    const struct {
        uint64_t timeout;
        uint64_t period;
    } cases[] = {{30000, 7500}, {2000, 500}, {1200000, 300000}, {2000000, 300000}};
    for (const auto& c : cases) {
        KeepAliveRig rig(c.timeout);
        rig.deliver(kEventConnected);
        ASSERT_EQ(rig.timer.sets.size(), 1u) << c.timeout;
        EXPECT_EQ(rig.timer.sets[0].interval, c.period) << c.timeout;
        EXPECT_FALSE(rig.timer.sets[0].once);
        EXPECT_EQ(rig.timer.sets[0].task, static_cast<plinth::ITask*>(rig.keepAlive.get()));
    }
}

TEST(TidestreamKeepAlive, ClosesWhenNothingWasReceivedForTheTimeOut)
{
    test::LogCapture log;
    DrivenTick tick;
    KeepAliveRig rig(30000);
    rig.deliver(kEventConnected);
    const uint64_t connectedAt = tick.now();
    plinth::ITask* check = rig.timer.sets.at(0).task;

    tick.advance(20000);
    rig.deliver(kEventSendComplete); // sending is no activity
    auto data = plinth::create_buffer("z", 1);
    tick.advance(5000);
    rig.deliver(kEventRecvProgress, data.get(), 1); // receiving is
    const uint64_t receivedAt = tick.now();

    tick.advance(29999);
    check->Run();
    EXPECT_FALSE(rig.stream->IsClosed());
    tick.advance(1);
    check->Run();
    EXPECT_TRUE(rig.stream->IsClosed());
    EXPECT_EQ(rig.user.events().back().event, kEventClosed);
    EXPECT_EQ(rig.user.events().back().length, kCloseKeepAliveIdle);
    EXPECT_GT(receivedAt, connectedAt);
    const std::string expected = "2 [passive:keepalive:]  disconnect by keepalive timeout(" +
                                 std::to_string(tick.now()) + ">=" + std::to_string(receivedAt) + "+30000)";
    EXPECT_TRUE(log.contains(expected)) << expected;
    // Killed by the check and again by the closed event.
    ASSERT_EQ(rig.timer.kills.size(), 2u);
    EXPECT_EQ(rig.timer.kills[0], check);
}

TEST(TidestreamKeepAlive, EveryEventReachesTheUserWithTheLayerAsSource)
{
    KeepAliveRig rig(30000);
    auto data = plinth::create_buffer("ab", 2);
    for (int32_t event : {kEventConnected, kEventRecvProgress, kEventSendProgress, kEventRecvComplete,
                          kEventSendComplete, kEventPeekComplete, kEventClosed})
        rig.deliver(event, event == kEventConnected || event == kEventClosed ? nullptr : data.get(), 2);
    EXPECT_EQ(rig.user.summary(), "0(2) 2(2) 3(2) 4(2) 5(2) 6(2) 1(2)");
    EXPECT_EQ(rig.user.lastSource(), rig.face());
}

TEST(TidestreamKeepAlive, TheLayerIsTransparentForEverythingButTheHandler)
{
    EventRecorder earlier;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    stream->SetHandler(&earlier);
    RecordingTimer timer;
    auto keepAlive = CreatePassiveKeepAlive(stream.get(), &timer, 30000, nullptr);
    EventRecorder user;
    keepAlive->SetHandler(&user);
    IBaseStream* face = keepAlive.get();

    EXPECT_EQ(keepAlive->DisplacedHandler(), &earlier);
    EXPECT_EQ(stream->GetHandler(), static_cast<IBaseStream::IBaseHandler*>(keepAlive.get()));
    EXPECT_EQ(face->GetHandler(), &user);
    EXPECT_EQ(face->GetIOOperatorImpl(), stream->GetIOOperatorImpl());
    EXPECT_EQ(face->GetStatusImpl(), stream->GetStatusImpl());
    EXPECT_EQ(face->GetThreadSafty(), stream->GetThreadSafty());
    EXPECT_EQ(keepAlive->GetThreadSafty(), stream->GetThreadSafty()); // the task's answer too
    int marker = 0;
    face->SetUserData(&marker);
    EXPECT_EQ(stream->GetUserData(), &marker);
    EXPECT_EQ(face->GetSide(), 1u);
    EXPECT_TRUE(face->Close(3));
    EXPECT_TRUE(stream->IsClosed());
    EXPECT_EQ(user.summary(), "1(3)");
    EXPECT_EQ(earlier.summary(), "");
}

TEST(TidestreamKeepAlive, PacketGoesOutOnlyInAnswerToReceivedDataOncePerInterval)
{
    DrivenTick tick;
    auto packet = plinth::create_buffer("KA", 2);
    KeepAliveRig rig(4000, packet.get());
    rig.stream->SetSocket(rig.pair.streamEnd(), true);
    rig.deliver(kEventConnected);
    auto data = plinth::create_buffer("d", 1);

    tick.advance(999);
    rig.deliver(kEventRecvProgress, data.get(), 1); // inside the 1000 ms interval
    EXPECT_EQ(test::readUntilClosed(rig.pair.peerEnd(), 30), "");
    tick.advance(1);
    rig.deliver(kEventRecvProgress, data.get(), 1);
    rig.deliver(kEventRecvProgress, data.get(), 1); // the interval starts again
    tick.advance(5000);
    rig.deliver(kEventSendComplete, data.get(), 1); // no answer to a send
    EXPECT_EQ(test::readUntilClosed(rig.pair.peerEnd(), 30), "KA");
}

TEST(TidestreamKeepAlive, WithoutPacketOrFactoryNothingIsSent)
{
    DrivenTick tick;
    KeepAliveRig rig(4000);
    rig.stream->SetSocket(rig.pair.streamEnd(), true);
    rig.deliver(kEventConnected);
    auto data = plinth::create_buffer("d", 1);
    for (int i = 0; i < 3; ++i) {
        tick.advance(5000);
        rig.deliver(kEventRecvProgress, data.get(), 1);
    }
    EXPECT_FALSE(rig.keepAlive->packet());
    EXPECT_EQ(test::readUntilClosed(rig.pair.peerEnd(), 30), "");
}

TEST(TidestreamKeepAlive, FactorySuppliesThePacketAndTheDivisorSetsTheInterval)
{
    RecordingTimer timer;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    auto keepAlive = CreatePassiveKeepAlive(stream.get(), &timer, 30000, nullptr);
    int calls = 0;
    keepAlive->ConfigureWithFactory(&timer, 30000, 3,
                                    [](plinth::CRefObj<plinth::IBuffer>& out, void* data) {
                                        ++*static_cast<int*>(data);
                                        out = plinth::create_buffer("F", 1);
                                    },
                                    &calls);
    EXPECT_EQ(keepAlive->SendInterval(), 10000u);
    auto made = keepAlive->packet();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetLength(), 1u);
    EXPECT_EQ(calls, 1);
    keepAlive->ConfigureWithFactory(&timer, 30000, 0, nullptr, nullptr);
    EXPECT_EQ(keepAlive->SendInterval(), 7500u);
}

TEST(TidestreamKeepAlive, LastOutsideReferenceTakesStreamAndLayerWithIt)
{
    RecordingTimer timer;
    EventRecorder user;
    plinth::CRefObj<CPassiveKeepAliveHandler> keepAlive;
    {
        plinth::CRefObj<CSockStream> stream(new CSockStream(1));
        keepAlive = CreatePassiveKeepAlive(stream.get(), &timer, 30000, nullptr);
    }
    keepAlive->SetHandler(&user);
    keepAlive = nullptr; // the stream dies, and the layer listed in it
    EXPECT_EQ(user.summary(), "1(49153)");
    EXPECT_FALSE(CreatePassiveKeepAlive(nullptr, &timer, 30000, nullptr));
}

} // namespace
} // namespace tidestream

namespace tidestream {
namespace {

using TidestreamKeepAliveOnReactor = test::StreamFixture;

// The check runs on the reactor's timer, on a grid of its period from the
// connect: the close comes at the first check at or after the time-out.
TEST_F(TidestreamKeepAliveOnReactor, IdleCloseFollowsTheCheckPeriodOnTheTick)
{
    const struct {
        uint64_t timeout;
        uint64_t period;
    } cases[] = {{30000, 7500}, {2000000, 300000}};
    for (const auto& c : cases) {
        DrivenTick tick;
        test::LoopbackPeer peer(AF_INET, [](int fd) { test::readUntilClosed(fd, 3000); });
        EventRecorder user;
        plinth::CRefObj<CSockStream> stream(new CSockStream(1));
        auto keepAlive = CreatePassiveKeepAlive(stream.get(), &reactor, c.timeout, nullptr);
        keepAlive->SetHandler(&user);
        CSockConnector::ConnectAddress(stream.get(), peer.address().c_str(), nullptr, &reactor, kNoTimeout,
                                       kNoTimeout, kNoTimeout);
        ASSERT_TRUE(user.waitFor(kEventConnected)) << c.timeout;
        const auto moveAndWake = [&](uint64_t ms) {
            tick.advance(ms);
            reactor.KillTimer(nullptr); // only wakes the worker
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        };
        const uint64_t checksBefore = (c.timeout - 1) / c.period; // checks that must not close
        for (uint64_t i = 0; i < checksBefore; ++i)
            moveAndWake(c.period);
        const uint64_t offGrid = c.timeout - checksBefore * c.period;
        if (offGrid != c.period) {
            moveAndWake(offGrid); // the time-out itself is reached between two checks
            EXPECT_EQ(user.count(kEventClosed), 0) << c.timeout;
            moveAndWake(c.period - offGrid);
        } else {
            EXPECT_EQ(user.count(kEventClosed), 0) << c.timeout;
            moveAndWake(c.period);
        }
        ASSERT_TRUE(user.waitFor(kEventClosed, 1000)) << c.timeout << " " << user.summary();
        EXPECT_EQ(user.events().back().length, kCloseKeepAliveIdle);
    }
}

} // namespace
} // namespace tidestream
