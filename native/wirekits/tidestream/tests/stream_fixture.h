#pragma once
// A running reactor and helpers that connect socket streams to loopback peers.

#include "test_support.h"

#include "tidestream/reactor.h"
#include "tidestream/sock_connector.h"
#include "tidestream/sock_stream.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace tidestream::test {

class StreamFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        reactor.name = "test";
        ASSERT_TRUE(reactor.Start(1));
    }
    void TearDown() override { reactor.Stop(); }

    // A stream on a reactor, connected to the peer (event 0 seen).
    plinth::CRefObj<CSockStream> connect(const LoopbackPeer& peer, EventRecorder& recorder)
    {
        plinth::CRefObj<CSockStream> stream(new CSockStream(1));
        stream->SetHandler(&recorder);
        CSockConnector::ConnectAddress(stream.get(), peer.address().c_str(), nullptr, &reactor, kNoTimeout,
                                       kNoTimeout, kNoTimeout);
        EXPECT_TRUE(recorder.waitFor(kEventConnected)) << recorder.summary();
        return stream;
    }

    CReactor reactor;
};

// A connected AF_UNIX pair: one end attached to a stream without reactor, the other kept by the test.
struct SocketPair {
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds); }
    ~SocketPair()
    {
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
    int streamEnd() { return std::exchange(fds[0], -1); } // the stream owns it from now on
    int peerEnd() const { return fds[1]; }
    int fds[2] = {-1, -1};
};

} // namespace tidestream::test
