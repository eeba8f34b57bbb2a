/*
 * Runs the client side of the pipe service against hand-made servers and checks what a
 * RecordingListener receives. The peers are blocking pipe handles, served from a worker thread, or
 * a plain Unix socket. Callbacks come from the service's own loop, so a test waits for an event
 * before it checks the results that depend on it. The timer test replaces the tick source to move
 * time by hand.
 */
#include "recording_listener.h"

#include "plinth/tick.h"
#include "win/win_api.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using rpctest::Event;
using rpctest::RecordingListener;

// Has to equal the prefix that the service puts before a pipe name, or Connect finds no server.
constexpr char kPrefix[] = "\\\\.\\pipe\\A262AD1E-C7E0-42C3-8A20-E532F767EEEE_";

// A plain server end made directly on the platform, so no peer check runs.
struct RawServer {
    explicit RawServer(const std::string& name)
    {
        // One instance without the overlapped flag, so connecting, reading and writing on this
        // handle block the calling thread.
        handle = CreateNamedPipeA((kPrefix + name).c_str(), PIPE_ACCESS_DUPLEX, 0, 1, 0, 0, 0, nullptr);
    }
    ~RawServer()
    {
        // The worker uses the handle, so it is joined before the handle is closed.
        if (worker.joinable())
            worker.join();
        CloseHandle(handle);
    }
    HANDLE handle;
    std::thread worker;
};

class RpcServiceTest : public rpctest::PipeTest {};

TEST_F(RpcServiceTest, ConnectToNobodyReportsFileNotFound)
{
    auto service = plinth::CreateRpcService();
    RecordingListener listener;
    ASSERT_TRUE(service->Start());
    const uint64_t id = service->NewId();
    EXPECT_EQ(id, 1001u);
    // The failure shows twice: at once as the return value, and later as a connect event with the
    // same id and error 2, file not found.
    EXPECT_FALSE(service->Connect(id, "nobody", &listener));
    ASSERT_TRUE(listener.waitKind("connect"));
    const auto events = listener.events();
    EXPECT_EQ(events[0].id, 1001u);
    EXPECT_EQ(events[0].value, 2u);
    service->Stop();
    EXPECT_NE(logText().find("= Debug =\t[CRpcEventHook::OnRpcConnect] name=nobody, id=1001, err=2\r\n"),
              std::string::npos);
}

TEST_F(RpcServiceTest, StartTwiceStopAndIdsRestart)
{
    auto service = plinth::CreateRpcService();
    EXPECT_TRUE(service->Start());
    EXPECT_FALSE(service->Start());
    EXPECT_EQ(service->NewId(), 1001u);
    EXPECT_EQ(service->NewId(), 1002u);
    service->Stop();
    // A repeated Stop must leave the service able to start again, with ids counting from 1001 once
    // more.
    service->Stop();
    EXPECT_TRUE(service->Start());
    EXPECT_EQ(service->NewId(), 1001u);
}

TEST_F(RpcServiceTest, BurstArrivesInBoundedChunksAndSendToUnknownIdIsDropped)
{
    RawServer server("burst");
    ASSERT_NE(server.handle, INVALID_HANDLE_VALUE);
    // More than the 131072 bytes one read can return, so at least two data events are needed, such
    // as 131072 and 68928 bytes.
    const std::string burst(200000, 'b');
    server.worker = std::thread([&] {
        ConnectNamedPipe(server.handle, nullptr);
        DWORD written = 0;
        WriteFile(server.handle, burst.data(), static_cast<DWORD>(burst.size()), &written, nullptr);
    });
    auto service = plinth::CreateRpcService();
    RecordingListener listener;
    service->Start();
    // No pipe has this id; the loop has to drop the buffer and still serve the connect that
    // follows.
    service->Send(4242, "nowhere");
    ASSERT_TRUE(service->Connect(service->NewId(), "burst", &listener));
    ASSERT_TRUE(listener.waitKind("data", 2));
    // Two chunks need not be the whole burst, so the test polls for the rest, up to 100 times 10
    // ms.
    for (int i = 0; i < 100 && listener.received().size() < burst.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(listener.received(), burst);
    int chunks = 0;
    for (const auto& e : listener.events())
        if (e.kind == "data") {
            ++chunks;
            EXPECT_LE(e.value, 131072u);
        }
    EXPECT_GE(chunks, 2);
    EXPECT_EQ(listener.events()[0].kind, "connect");
    EXPECT_EQ(listener.events()[0].value, 0u);
}

TEST_F(RpcServiceTest, SendReachesServerAndCloseReportsZero)
{
    RawServer server("echo");
    std::string got;
    server.worker = std::thread([&] {
        ConnectNamedPipe(server.handle, nullptr);
        char buffer[256];
        DWORD n = 0;
        // Ends when the client's end is closed, because the read then fails or returns no bytes.
        while (ReadFile(server.handle, buffer, sizeof buffer, &n, nullptr) && n > 0)
            got.append(buffer, n);
    });
    auto service = plinth::CreateRpcService();
    RecordingListener listener;
    service->Start();
    const uint64_t id = service->NewId();
    ASSERT_TRUE(service->Connect(id, "echo", &listener));
    ASSERT_TRUE(listener.waitKind("connect"));
    std::string data = "hello pipe";
    service->Send(id, data);
    data.assign("overwritten");  // the service copied it
    // Commands run in the order they were queued, so the write is started before the pipe is
    // dropped.
    service->Close(id);
    ASSERT_TRUE(listener.waitKind("close"));
    // The worker fills got without a lock, so it may be read only after the join. The destructor
    // then finds nothing left to join.
    server.worker.join();
    EXPECT_EQ(got, "hello pipe");
    const auto events = listener.events();
    EXPECT_EQ(events.back().id, id);
    EXPECT_EQ(events.back().value, 0u);
}

TEST_F(RpcServiceTest, ServerThatCloseGivesOnRpcClose)
{
    RawServer server("short");
    server.worker = std::thread([&] { ConnectNamedPipe(server.handle, nullptr); });
    auto service = plinth::CreateRpcService();
    RecordingListener listener;
    service->Start();
    const uint64_t id = service->NewId();
    ASSERT_TRUE(service->Connect(id, "short", &listener));
    ASSERT_TRUE(listener.waitKind("connect"));
    server.worker.join();
    CloseHandle(server.handle);
    // Cleared so that the destructor does not close the same handle value again.
    server.handle = nullptr;
    ASSERT_TRUE(listener.waitKind("close"));
    // A lost peer reports an error, whereas a close asked for by the caller reports 0.
    EXPECT_NE(listener.events().back().value, 0u);
}

// Seventy waits are more than the 63 the loop can combine with its wake event, so this drives the
// polling branch, in chunks of 64 and 6.
TEST_F(RpcServiceTest, SeventyPendingReadsAreStillServed)
{
    // A plain socket server that accepts everyone, so the service holds 70 pending reads.
    const std::string path = dir_.string() + "/A262AD1E-C7E0-42C3-8A20-E532F767EEEE_many";
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The extra byte copies the terminating zero.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The backlog exceeds 70, so every connect can complete before the first accept below.
    ASSERT_EQ(::listen(server, 128), 0);
    auto service = plinth::CreateRpcService();
    RecordingListener listener;
    service->Start();
    std::vector<uint64_t> ids;
    for (int i = 0; i < 70; ++i) {
        ids.push_back(service->NewId());
        ASSERT_TRUE(service->Connect(ids.back(), "many", &listener));
    }
    std::vector<int> peers;
    for (int i = 0; i < 70; ++i)
        peers.push_back(::accept(server, nullptr, nullptr));
    ASSERT_TRUE(listener.waitKind("connect", 70));
    // Gives the loop time to go idle with all reads pending. The last peer belongs to the highest
    // id, so its wait sits in the second chunk, at index 69.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::send(peers.back(), "late", 4, MSG_NOSIGNAL);
    ASSERT_TRUE(listener.waitKind("data"));
    EXPECT_EQ(listener.received(), "late");
    ::close(peers.front());
    // The first peer has the lowest id, so this hang-up is found in the first chunk.
    ASSERT_TRUE(listener.waitKind("close"));
    service->Stop();
    for (int fd : peers)
        ::close(fd);
    ::close(server);
}

// Atomic because the test advances it while the service thread may be reading it.
std::atomic<uint64_t> g_now{1000000};
uint64_t manualTick()
{
    return g_now.load();
}

TEST_F(RpcServiceTest, TimersFollowTheTickSource)
{
    plinth::set_tick_function(&manualTick);
    auto service = plinth::CreateRpcService();
    RecordingListener listener;
    service->SetTimerListener(&listener);
    EXPECT_FALSE(service->SetTimer(0, 10, false));
    EXPECT_FALSE(service->SetTimer(3, -1, false));
    service->Start();
    EXPECT_TRUE(service->SetTimer(5, 600000, false));
    // Real time passes while the manual clock stands still, so timer 5 must stay silent.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(listener.events().empty());
    // The clock goes from 1000000 to 1600000, exactly when timer 5 is due.
    g_now += 600000;
    // Due at 1600000 + 3600000 = 5200000, which the clock does not reach, so id 9 must not show up
    // in the events.
    EXPECT_TRUE(service->SetTimer(9, 3600000, false));  // wakes the loop
    ASSERT_TRUE(listener.waitKind("timer"));
    EXPECT_EQ(listener.events()[0].id, 5u);
    // With interval 0 a repeating timer is due again without the clock moving. The 20 events
    // awaited include the one from timer 5, so 19 come from this one.
    EXPECT_TRUE(service->SetTimer(7, 0, true));
    ASSERT_TRUE(listener.waitKind("timer", 20));
    service->KillTimer(7);
    service->Stop();
    // The tick function outlives this test, so the manual clock is taken out once the service has
    // stopped.
    plinth::set_tick_function(nullptr);
    for (const auto& e : listener.events())
        EXPECT_NE(e.id, 9u);
}

} // namespace
