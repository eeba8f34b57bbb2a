// Socket stream: requests, events, time-outs and lifetime, against loopback peers.

#include "stream_fixture.h"

#include "plinth/mem_alloctor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>

namespace tidestream {
namespace {

using namespace std::chrono_literals;
using test::EventRecorder;
using test::LoopbackPeer;
using test::SocketPair;
using test::StreamFixture;

using TidestreamSockStreamOnReactor = StreamFixture;

// A receive for a fixed count stays pending until the count is reached: each read is reported as
// event 2 with its own size, then event 4 comes once with the total, 4 + 6 = 10.
TEST_F(TidestreamSockStreamOnReactor, ReceiveInTwoPartsReportsEachPartThenTheWhole)
{
    LoopbackPeer peer(AF_INET, [](int fd) {
        test::sendAll(fd, "abcd", 4);
        // The pause keeps the two sends apart. Without it both could arrive in one read, and the
        // summary would show 2(10) in place of 2(4) 2(6).
        std::this_thread::sleep_for(200ms);
        test::sendAll(fd, "efghij", 6);
        test::readUntilClosed(fd, 2000);
    });
    EventRecorder recorder;
    auto stream = connect(peer, recorder);
    plinth::CRefObj<plinth::IBuffer> buffer;
    ASSERT_TRUE(stream->AllocBuffer(buffer, 10));
    stream->Receive(buffer.get(), 10, kNoTimeout);
    ASSERT_TRUE(recorder.waitFor(kEventRecvComplete));
    EXPECT_EQ(recorder.summary(), "0(0) 2(4) 2(6) 4(10)");
    EXPECT_EQ(buffer->GetLength(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->GetBuffer()), 10), "abcdefghij");
    stream->Close(0);
}

// A peek for 10 completes with the 4 bytes that are there, whereas a receive waits for its full
// count. The receive that follows gets the same 4 bytes, which shows that the peek took nothing
// out of the socket.
TEST_F(TidestreamSockStreamOnReactor, PeekSeesWhatIsThereAndLeavesItForTheNextReceive)
{
    LoopbackPeer peer(AF_INET, [](int fd) {
        test::sendAll(fd, "wxyz", 4);
        test::readUntilClosed(fd, 2000);
    });
    EventRecorder recorder;
    auto stream = connect(peer, recorder);
    std::this_thread::sleep_for(50ms); // the 4 bytes are waiting
    stream->Peek(nullptr, 10, kNoTimeout);
    ASSERT_TRUE(recorder.waitFor(kEventPeekComplete));
    stream->Receive(nullptr, 4, kNoTimeout);
    ASSERT_TRUE(recorder.waitFor(kEventRecvComplete));
    const auto events = recorder.events();
    // An ASSERT, since the indexes below rely on exactly this order: events[1] is the peek and
    // events[3] the completed receive.
    ASSERT_EQ(recorder.summary(), "0(0) 6(4) 2(4) 4(4)");
    EXPECT_EQ(events[1].data, "wxyz");
    EXPECT_EQ(events[3].data, "wxyz");
    stream->Close(0);
}

// The size asked for, 10, is checked against the buffer's 4 before the socket is read. The stream
// closes with 49152, no data event appears and the buffer's length stays 0.
TEST_F(TidestreamSockStreamOnReactor, ReceiveIntoTooSmallBufferClosesBeforeAnyRead)
{
    LoopbackPeer peer(AF_INET, [](int fd) {
        test::sendAll(fd, "0123456789", 10);
        test::readUntilClosed(fd, 2000);
    });
    EventRecorder recorder;
    auto stream = connect(peer, recorder);
    plinth::CRefObj<plinth::IBuffer> small;
    ASSERT_TRUE(stream->AllocBuffer(small, 4));
    stream->Receive(small.get(), 10, kNoTimeout);
    ASSERT_TRUE(recorder.waitFor(kEventClosed));
    EXPECT_EQ(recorder.summary(), "0(0) 1(49152)");
    EXPECT_EQ(small->GetLength(), 0u);
}

TEST_F(TidestreamSockStreamOnReactor, PeerCloseEndsTheStreamWithAnOrderlyReason)
{
    // The peer sends two bytes and is done, which ends the connection from its side.
    LoopbackPeer peer(AF_INET, [](int fd) { test::sendAll(fd, "hi", 2); });
    EventRecorder recorder;
    auto stream = connect(peer, recorder);
    stream->Receive(nullptr, 10, kNoTimeout);
    ASSERT_TRUE(recorder.waitFor(kEventClosed));
    // The 2 bytes are still reported, but a receive cut short gets no completion event 4. Reason 0
    // marks an orderly end.
    EXPECT_EQ(recorder.summary(), "0(0) 2(2) 1(0)");
    // After the close a new request is refused at once and adds no event.
    EXPECT_EQ(stream->Receive(nullptr, 1, kNoTimeout), kNotConnected);
}

TEST_F(TidestreamSockStreamOnReactor, SendWhoseTimeOutPassesWhileThePeerDoesNotReadClosesWithTimeout)
{
    test::LogCapture log;
    // The clock is driven: a send routine re-entered in the very millisecond of its deadline waits
    // 0 and closes with the socket's EAGAIN, as it should, so the clock never stops on that tick.
    test::DrivenTick tick;
    // Shared with the peer's thread, hence atomic, and declared before the peer so that it
    // outlives it.
    std::atomic<bool> release{false};
    LoopbackPeer peer(
        AF_INET,
        [&](int) {
            while (!release)
                std::this_thread::sleep_for(5ms);
        },
        4096);
    EventRecorder recorder;
    auto stream = connect(peer, recorder);
    // 32u << 20 is 33,554,432 bytes, far more than the socket buffers take while the peer reads
    // nothing. The rest of the send has to wait, and its time-out can pass.
    const std::string big(32u << 20, 'x');
    const uint32_t sent = stream->SendData(big.data(), static_cast<uint32_t>(big.size()), 300);
    EXPECT_LT(sent, big.size());
    // The deadline is 300 on the driven clock. At 299 the send is not yet due, however much real
    // time the sleep lets pass.
    tick.advance(299);
    std::this_thread::sleep_for(350ms); // the reactor has looked at the deadline again meanwhile
    EXPECT_EQ(recorder.count(kEventClosed), 0) << recorder.summary();
    // 299 + 2 = 301 steps over the tick of 300 itself, for the reason given at the clock above.
    tick.advance(2);
    ASSERT_TRUE(recorder.waitFor(kEventClosed, 5000));
    const auto events = recorder.events();
    EXPECT_EQ(events.back().length, kCloseTimeout);
    EXPECT_EQ(recorder.count(kEventSendComplete), 0);
    // Usually the reactor sees the deadline of the waiting send; a send routine woken by the
    // socket after it reports the time-out itself. Either closes with the time-out code.
    const bool byReactor = log.waitFor("4 [CTCPStreamTask::timeout] read/write timeout", 200) &&
                           log.contains("4 [basestream] write data timeout, 300");
    const bool byRoutine = log.contains("[CBaseStream::SendRout:497]");
    EXPECT_TRUE(byReactor || byRoutine);
    release = true;
}

// The deadline of a queued request is looked at when its turn comes. The reactor waits for the
// first receive, which has none, so the second one runs out unnoticed at 100 and closes the stream
// when the routine reaches it.
TEST_F(TidestreamSockStreamOnReactor, RequestReachedAfterItsTimeOutClosesAndReportsTheRoutine)
{
    test::LogCapture log;
    test::DrivenTick tick;
    std::atomic<bool> go{false};
    LoopbackPeer peer(AF_INET, [&](int fd) {
        while (!go)
            std::this_thread::sleep_for(2ms);
        test::sendAll(fd, "12345678", 8);
        test::readUntilClosed(fd, 2000);
    });
    EventRecorder recorder;
    auto stream = connect(peer, recorder);
    stream->Receive(nullptr, 4, kNoTimeout); // waits with the reactor, no deadline
    stream->Receive(nullptr, 4, 100);        // queued behind it
    // The clock must move before the peer may send. In the other order the second receive could be
    // served in time and the stream would stay open.
    tick.advance(200);
    go = true;
    ASSERT_TRUE(recorder.waitFor(kEventClosed));
    // The first 4 of the 8 bytes complete the first receive. The other 4 are never reported, as
    // the second receive is closed for its time-out before it reads.
    EXPECT_EQ(recorder.summary(), "0(0) 2(4) 4(4) 1(57348)");
    EXPECT_TRUE(log.waitFor("1 [pexa][erroCode] errorcode=PEXA_ERROR_TIDESTREAM_TIMEOUT(57348), product=0, type=3, "
                            "inner code=4 [CBaseStream::RecvRout:317]"));
}

// A refused request must leave nothing behind in the queue, or stale data would go out as soon as
// a socket is attached.
TEST(TidestreamSockStream, TransfersOnAStreamThatNeverConnectedAreRefusedAndQueueNothing)
{
    SocketPair pair;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    auto buffer = plinth::create_buffer("data", 4);
    EXPECT_EQ(stream->Send(buffer.get(), 4, kNoTimeout), kNotConnected);
    EXPECT_EQ(stream->SendData("more", 4, kNoTimeout), kNotConnected);
    EXPECT_EQ(stream->Receive(nullptr, 4, kNoTimeout), kNotConnected);
    EXPECT_EQ(stream->Peek(nullptr, 4, kNoTimeout), kNotConnected);
    EXPECT_EQ(stream->RecvRout(false), kNotConnected);
    // Once a connected socket is attached, nothing refused earlier goes out.
    stream->SetSocket(pair.streamEnd(), true);
    // Running the send routine by hand would flush a queued send; 0 bytes sent and a silent peer
    // show that the queue is empty.
    EXPECT_EQ(stream->SendRout(false), 0u);
    EXPECT_EQ(test::readUntilClosed(pair.peerEnd(), 50), "");
}

TEST(TidestreamSockStream, EmptySendDataClosesOnceTheEarlierSendsAreOut)
{
    SocketPair pair;
    EventRecorder recorder;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    stream->SetHandler(&recorder);
    stream->SetSocket(pair.streamEnd(), true);
    EXPECT_EQ(stream->SendData("abc", 3, kNoTimeout), 3u);
    EXPECT_EQ(stream->SendData("defg", 4, kNoTimeout), 4u);
    // A null pointer with length 0 is a request to close, carried out in order after the earlier
    // sends.
    stream->SendData(nullptr, 0, kNoTimeout);
    // No reactor is set, so each send finishes inside its call and the summary needs no wait. Each
    // send reports a 3 and then a 5, both with its size.
    EXPECT_EQ(recorder.summary(), "3(3) 5(3) 3(4) 5(4) 1(49152)");
    // The close loses nothing: the peer still reads both sends, in order.
    EXPECT_EQ(test::readUntilClosed(pair.peerEnd(), 500), "abcdefg");
}

// The first reason wins. Close(6) changes nothing and the handler sees 5 alone.
TEST(TidestreamSockStream, SecondCloseReturnsFalseWithoutASecondEvent)
{
    SocketPair pair;
    EventRecorder recorder;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    stream->SetHandler(&recorder);
    stream->SetSocket(pair.streamEnd(), true);
    EXPECT_TRUE(stream->Close(5));
    EXPECT_FALSE(stream->Close(6));
    EXPECT_TRUE(stream->IsClosed());
    EXPECT_FALSE(stream->IsConnected());
    // Unlike IsConnected, this stays true after the close: it tells that the stream once had a
    // connection.
    EXPECT_TRUE(stream->IsEstablished());
    EXPECT_EQ(recorder.summary(), "1(5)");
}

TEST(TidestreamSockStream, SetSocketOverAnAttachedSocketClosesTheOldOneAndWarns)
{
    test::LogCapture log;
    SocketPair first;
    SocketPair second;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    stream->SetSocket(first.streamEnd(), true);
    stream->SetSocket(second.streamEnd(), true);
    EXPECT_TRUE(log.contains("2 [CSockStream] m_Socket member has been set when SetSocket be called, now close it first"));
    char byte = 0;
    // A recv of 0 is the end of the connection, so the stream really closed the first socket
    // instead of just forgetting it.
    EXPECT_EQ(::recv(first.peerEnd(), &byte, 1, 0), 0); // the old socket is gone
}

TEST(TidestreamSockStream, RemainingTimeFollowsTheConnectDeadlineOnTheTick)
{
    test::LogCapture log;
    test::DrivenTick tick;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    // The driven clock stands still unless advanced, so the sums below are exact: with a time-out
    // of 100, 40 later 60 are left, and at exactly 100 the deadline already counts as passed.
    const auto now = [&] { return static_cast<uint32_t>(tick.now()); };
    EXPECT_EQ(stream->RemainingTime(now()), kNoTimeout); // no connect time-out: never due
    EXPECT_FALSE(stream->IsTimeout(now() + 1000000));
    stream->SetConnectTimes(100, kNoTimeout, kNoTimeout);
    EXPECT_EQ(stream->RemainingTime(now() + 40), 60u);
    EXPECT_TRUE(stream->IsTimeout(now() + 100));
    EXPECT_TRUE(log.contains("4 [basestream] connect server timeout, 100"));
}

// The reactor's wait keeps a reference of its own, so a stream outlives its owner while a request
// is pending. When the last reference goes, the stream closes itself with 49153 and still tells
// its handler, which must therefore live longer than the wait.
TEST_F(TidestreamSockStreamOnReactor, StreamWithAPendingWaitLivesUntilTheReactorDropsTheWait)
{
    LoopbackPeer peer(AF_INET, [](int fd) { test::readUntilClosed(fd, 3000); });
    EventRecorder recorder;
    auto stream = connect(peer, recorder);
    stream->Receive(nullptr, 10, kNoTimeout); // the reactor now holds a read wait
    stream = nullptr;                         // the owner lets go
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(recorder.count(kEventClosed), 0);
    reactor.Stop(); // drops the wait and with it the last reference
    ASSERT_TRUE(recorder.waitFor(kEventClosed, 100));
    EXPECT_EQ(recorder.summary(), "0(0) 1(49153)");
}

} // namespace
} // namespace tidestream
