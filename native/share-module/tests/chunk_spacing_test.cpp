// The pacing of file transfers, measured on the reactor's clock seam: a chunk goes out only
// when the clock has moved 10 ms past the previous one, however far it jumps.
#include "vftpd_filesystem.h"

#include "plinth/task.h"
#include "plinth/tick.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using share_module::vftpd_filesystem;
using share_module::vftpd_sendfile_object;

std::atomic<uint64_t> g_now{5000000};
uint64_t driven_tick() { return g_now.load(); }

// The clock the reactor reads, moved only by the test.
class DrivenClock {
public:
    DrivenClock() { plinth::set_tick_function(&driven_tick); }
    ~DrivenClock() { plinth::set_tick_function(nullptr); }
    void advance(uint64_t ms) { g_now += ms; }
};

// Keeps the clock reading at which each file chunk was handed out.
class TimedSink final : public vftpd_filesystem::ilistener {
public:
    void on_send(uint32_t, uint8_t type, plinth::CRefObj<plinth::IBuffer> data, uint32_t, bool last) override
    {
        if (type != share_module::FileData)
            return;
        std::lock_guard lock(mutex_);
        ticks_.push_back(plinth::tick_count());
        bytes_ += data ? data->GetLength() : 0;
        last_ = last;
        changed_.notify_all();
    }
    size_t chunks()
    {
        std::lock_guard lock(mutex_);
        return ticks_.size();
    }
    std::vector<uint64_t> ticks()
    {
        std::lock_guard lock(mutex_);
        return ticks_;
    }
    // Waits, in real time, until `n` chunks arrived or a second passed.
    bool wait_for(size_t n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(1), [&] { return ticks_.size() >= n; });
    }
    bool last()
    {
        std::lock_guard lock(mutex_);
        return last_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint64_t> ticks_;
    uint64_t bytes_ = 0;
    bool last_ = false;
};

// Runs on the reactor's worker after whatever step is running there now.
class Marker final : public plinth::CUnknownTask2 {
public:
    explicit Marker(std::atomic<bool>* ran) : ran_(ran) {}
    void Run() override { *ran_ = true; }

private:
    std::atomic<bool>* ran_;
};

class ChunkSpacingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/share-spacing-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root = templ;
        std::filesystem::create_directories(root / "docs");
        std::ofstream(root / "docs" / "five.bin", std::ios::binary)
            << std::string(4 * vftpd_sendfile_object::kChunkSize + 10, 'x');
        server.set_listener(&sink);
        server.add_share("docs", (root / "docs").string(), false);
        server.client_connected(3);
        ASSERT_TRUE(server.reactor().Start(1));
        const std::string line = "RETR /docs/five.bin";
        server.client_command(3, line.data(), static_cast<uint32_t>(line.size()));
    }
    void TearDown() override
    {
        server.reactor().Stop();
        std::filesystem::remove_all(root);
    }
    // Gives the reactor time to see the clock as it is now (it polls at least every 10 ms of
    // real time); for checks that nothing more arrives.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }
    // Waits until the step that sent the last chunk has finished, so the next one is timed from
    // the clock as it is now.
    void sync()
    {
        std::atomic<bool> ran{false};
        plinth::CRefObj<plinth::ITask> marker(new Marker(&ran));
        server.reactor().SetTimer(marker.get(), 0, true);
        for (int i = 0; i < 400 && !ran; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(ran.load());
    }

    DrivenClock clock;
    std::filesystem::path root;
    TimedSink sink;
    vftpd_filesystem server;
};

TEST_F(ChunkSpacingTest, NoChunkBeforeTenMillisecondsOfTheClockHavePassed)
{
    settle();
    EXPECT_EQ(sink.chunks(), 0u);
    clock.advance(9);
    settle();
    EXPECT_EQ(sink.chunks(), 0u);
    clock.advance(1);
    ASSERT_TRUE(sink.wait_for(1));
    sync();
    EXPECT_EQ(sink.chunks(), 1u);
    for (size_t sent = 1; sent < 5; ++sent) {
        clock.advance(9);
        settle();
        EXPECT_EQ(sink.chunks(), sent);
        clock.advance(1);
        ASSERT_TRUE(sink.wait_for(sent + 1)) << sent;
        sync();
    }
    EXPECT_TRUE(sink.last());
}

TEST_F(ChunkSpacingTest, AJumpOfTheClockReleasesOneChunkNotABurst)
{
    clock.advance(1000);
    ASSERT_TRUE(sink.wait_for(1));
    sync();
    settle();
    EXPECT_EQ(sink.chunks(), 1u);
    clock.advance(35);
    ASSERT_TRUE(sink.wait_for(2));
    sync();
    settle();
    EXPECT_EQ(sink.chunks(), 2u);
    for (size_t sent = 2; sent < 5; ++sent) {
        clock.advance(10);
        ASSERT_TRUE(sink.wait_for(sent + 1)) << sent;
        sync();
    }
    const std::vector<uint64_t> ticks = sink.ticks();
    ASSERT_EQ(ticks.size(), 5u);
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[i - 1], vftpd_sendfile_object::kStepDelayMs) << i;
}

} // namespace
