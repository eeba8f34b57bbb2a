// Reactor: timers, wake-ups, start and stop, degraded wake-up mode.

#include "test_support.h"

#include "tidestream/reactor.h"

#include "plinth/spin.h"
#include "plinth/task.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <array>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace tidestream {
namespace {

using namespace std::chrono_literals;
using test::DrivenTick;
using test::LogCapture;

// A timer task that records each run (with its tag) in a shared journal.
class JournalTask final : public plinth::CUnknownTask2 {
public:
    JournalTask(int tag, std::vector<int>* journal, std::mutex* mutex) : tag_(tag), journal_(journal), mutex_(mutex) {}
    void Run() override
    {
        std::lock_guard guard(*mutex_);
        journal_->push_back(tag_);
        runs.fetch_add(1);
    }
    std::atomic<int> runs{0};

private:
    int tag_;
    std::vector<int>* journal_;
    std::mutex* mutex_;
};

class TidestreamReactor : public ::testing::Test {
protected:
    plinth::CRefObj<JournalTask> task(int tag) { return plinth::CRefObj<JournalTask>(new JournalTask(tag, &journal, &mutex)); }
    std::vector<int> journalCopy()
    {
        std::lock_guard guard(mutex);
        return journal;
    }
    template <class Pred>
    bool waitUntil(Pred pred, std::chrono::milliseconds limit = 3000ms)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (pred())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return pred();
    }

    std::mutex mutex;
    std::vector<int> journal;
};

int countThreads()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(dir))
            count += entry->d_name[0] != '.' ? 1 : 0;
        ::closedir(dir);
    }
    return count;
}

TEST_F(TidestreamReactor, StartLogsRunOkAndSecondStartChangesNothing)
{
    LogCapture log;
    CReactor reactor;
    reactor.name = "t";
    ASSERT_TRUE(reactor.Start(1));
    EXPECT_TRUE(log.contains("8 [select_tracker] run ok, name=t, loopback_ok=1, wake_reliable=1, this=0x"));
    const int threads = countThreads();
    EXPECT_TRUE(reactor.Start(3));
    EXPECT_EQ(countThreads(), threads);
    EXPECT_EQ(reactor.WorkerCount(), 1u);
    EXPECT_TRUE(reactor.Stop());
}

TEST_F(TidestreamReactor, TrackerStartedTwiceLogsAlreadyStarted)
{
    LogCapture log;
    tcp_select_tracker tracker;
    ASSERT_TRUE(tracker.Start());
    EXPECT_FALSE(tracker.Start());
    EXPECT_TRUE(log.contains("4 [select_tracker] is already started when call Start, name=, this=0x"));
}

TEST_F(TidestreamReactor, TimerSetWhileStoppedNeverRuns)
{
    LogCapture log;
    CReactor reactor;
    reactor.name = "idle";
    auto early = task(1);
    EXPECT_TRUE(reactor.SetTimer(early.get(), 0, true));
    EXPECT_TRUE(log.contains("4 [select_tracker] set timer while stopped, task=0x"));
    EXPECT_TRUE(log.contains("interval=0, timer will never run, name=, this=0x"));
    ASSERT_TRUE(reactor.Start(1));
    auto marker = task(2);
    reactor.SetTimer(marker.get(), 0, true);
    ASSERT_TRUE(waitUntil([&] { return marker->runs.load() == 1; }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(early->runs.load(), 0);
    reactor.Stop();
}

TEST_F(TidestreamReactor, ZeroIntervalTimerFromAnotherThreadRunsInNextCycle)
{
    CReactor reactor;
    reactor.name = "post";
    ASSERT_TRUE(reactor.Start(1));
    std::this_thread::sleep_for(20ms); // the worker is now in its long wait
    auto posted = task(7);
    const auto start = std::chrono::steady_clock::now();
    std::thread poster([&] { reactor.SetTimer(posted.get(), 0, true); });
    poster.join();
    ASSERT_TRUE(waitUntil([&] { return posted->runs.load() == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(posted->runs.load(), 1); // a once timer is forgotten after its run
    reactor.Stop();
}

TEST_F(TidestreamReactor, TimersDueAtTheSameTickRunInTheOrderTheyWereSet)
{
    DrivenTick tick;
    CReactor reactor;
    ASSERT_TRUE(reactor.Start(1));
    auto a = task(1);
    auto b = task(2);
    auto c = task(3);
    reactor.SetTimer(b.get(), 50, true);
    reactor.SetTimer(a.get(), 50, true);
    reactor.SetTimer(c.get(), 50, true);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(journalCopy().empty());
    tick.advance(50);
    reactor.KillTimer(nullptr); // wakes the worker
    ASSERT_TRUE(waitUntil([&] { return journalCopy().size() == 3; }));
    EXPECT_EQ(journalCopy(), (std::vector<int>{2, 1, 3}));
    reactor.Stop();
}

TEST_F(TidestreamReactor, PeriodicTimerRepeatsUntilKilledAndKillCancelsEveryTimerOfTheTask)
{
    DrivenTick tick;
    CReactor reactor;
    ASSERT_TRUE(reactor.Start(1));
    auto periodic = task(1);
    auto multi = task(2);
    reactor.SetTimer(periodic.get(), 100, false);
    for (int i = 0; i < 3; ++i)
        reactor.SetTimer(multi.get(), 100 + static_cast<uint64_t>(i), true);
    reactor.KillTimer(multi.get());
    for (int round = 1; round <= 3; ++round) {
        tick.advance(100);
        reactor.KillTimer(nullptr);
        ASSERT_TRUE(waitUntil([&] { return periodic->runs.load() == round; })) << round;
    }
    reactor.KillTimer(periodic.get());
    tick.advance(1000);
    reactor.KillTimer(nullptr);
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(periodic->runs.load(), 3);
    EXPECT_EQ(multi->runs.load(), 0);
    reactor.Stop();
}

TEST_F(TidestreamReactor, StopWithTwoWorkersJoinsBothAndSecondStopReturnsAtOnce)
{
    const int before = countThreads();
    {
        CReactor reactor;
        reactor.name = "pair";
        ASSERT_TRUE(reactor.Start(2));
        EXPECT_EQ(countThreads(), before + 2);
        std::this_thread::sleep_for(30ms); // both workers asleep in their wait
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(reactor.Stop());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
        // A joined thread can linger in /proc for a moment after the join returns.
        EXPECT_TRUE(waitUntil([&] { return countThreads() == before; })) << countThreads() << " threads";
        const auto again = std::chrono::steady_clock::now();
        EXPECT_TRUE(reactor.Stop());
        // Stopping a stopped reactor waits for nothing; the loose bound only catches a real wait.
        EXPECT_LT(std::chrono::steady_clock::now() - again, 500ms);
        EXPECT_FALSE(reactor.IsStarted());
    }
    EXPECT_TRUE(waitUntil([&] { return countThreads() == before; }));
}

TEST_F(TidestreamReactor, ReactorRestartsAfterStopAndRunsNewTimers)
{
    CReactor reactor;
    ASSERT_TRUE(reactor.Start(1));
    ASSERT_TRUE(reactor.Stop());
    ASSERT_TRUE(reactor.Start(1));
    auto t = task(1);
    reactor.SetTimer(t.get(), 0, true);
    EXPECT_TRUE(waitUntil([&] { return t->runs.load() == 1; }));
    reactor.Stop();
}

// A socket wait that never becomes ready and only counts its runs.
class IdleWait final : public ITCPTask, public plinth::CReference {
public:
    explicit IdleWait(int fd) { socket = fd; }
    bool Execute() override { return ++executed, true; }
    bool timeout() override { return false; }
    uint32_t GetRemainTime() override { return 0xFFFFFFFFu; }
    std::atomic<int> executed{0};
};

TEST_F(TidestreamReactor, AddTaskIsRefusedAfterStop)
{
    CReactor reactor;
    plinth::CRefObj<IdleWait> wait(new IdleWait(-1));
    EXPECT_FALSE(reactor.AddTask(wait.get())); // never started
    ASSERT_TRUE(reactor.Start(1));
    ASSERT_TRUE(reactor.Stop());
    EXPECT_FALSE(reactor.AddTask(wait.get()));
}

// A socket wait with a chosen deadline state and descriptor.
class ProbeWait final : public ITCPTask, public plinth::CReference {
public:
    ProbeWait(int fd, uint32_t waitDirection, bool due)
    {
        socket = fd;
        direction = waitDirection;
        kind = waitDirection == 0 ? kTaskRead : kTaskWrite;
        due_ = due;
    }
    bool Execute() override
    {
        executedKind = static_cast<int>(kind);
        executed.fetch_add(1);
        return true;
    }
    bool timeout() override { return due_; }
    uint32_t GetRemainTime() override { return due_ ? 0 : 0xFFFFFFFFu; }
    std::atomic<int> executed{0};
    std::atomic<int> executedKind{-1};

private:
    bool due_ = false;
};

TEST_F(TidestreamReactor, WaitsAreHandedBackWhenReadyOrDueAndDroppedWhenTheirSocketIsGone)
{
    CReactor reactor;
    ASSERT_TRUE(reactor.Start(1));
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    plinth::CRefObj<ProbeWait> due(new ProbeWait(pair[0], 0, true));
    plinth::CRefObj<ProbeWait> readable(new ProbeWait(pair[0], 0, false));
    plinth::CRefObj<ProbeWait> writable(new ProbeWait(pair[0], 1, false));
    ASSERT_TRUE(reactor.AddTask(due.get()));
    ASSERT_TRUE(reactor.AddTask(readable.get()));
    ASSERT_TRUE(reactor.AddTask(writable.get()));
    EXPECT_TRUE(waitUntil([&] { return due->executed.load() == 1 && writable->executed.load() == 1; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(readable->executed.load(), 0); // nothing to read yet: still watched
    ASSERT_EQ(::send(pair[1], "r", 1, 0), 1);
    EXPECT_TRUE(waitUntil([&] { return readable->executed.load() == 1; }));
    EXPECT_EQ(readable->executedKind.load(), static_cast<int>(kTaskRead));

    const int gone = ::dup(pair[1]);
    plinth::CRefObj<ProbeWait> orphan(new ProbeWait(gone, 0, false));
    ::close(gone);
    ASSERT_TRUE(reactor.AddTask(orphan.get()));
    auto after = task(5);
    std::this_thread::sleep_for(20ms);
    reactor.SetTimer(after.get(), 0, true);
    EXPECT_TRUE(waitUntil([&] { return after->runs.load() == 1; })); // the worker lives on
    EXPECT_EQ(orphan->executed.load(), 0);
    reactor.Stop();
    ::close(pair[0]);
    ::close(pair[1]);
}

TEST_F(TidestreamReactor, MoreWaitsThanOneCycleWatchesAreAllServed)
{
    CReactor reactor;
    ASSERT_TRUE(reactor.Start(1));
    constexpr int kWaits = 150;
    std::vector<std::array<int, 2>> pairs(kWaits);
    std::vector<plinth::CRefObj<ProbeWait>> waits;
    for (auto& p : pairs) {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, p.data()), 0);
        waits.emplace_back(new ProbeWait(p[0], 0, false));
        ASSERT_TRUE(reactor.AddTask(waits.back().get()));
    }
    for (auto& p : pairs)
        ASSERT_EQ(::send(p[1], "x", 1, 0), 1);
    EXPECT_TRUE(waitUntil([&] {
        for (auto& w : waits)
            if (w->executed.load() != 1)
                return false;
        return true;
    }));
    reactor.Stop();
    for (auto& p : pairs) {
        ::close(p[0]);
        ::close(p[1]);
    }
}

double processCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Held awake, a worker looks for more work for a moment after its work, so
// work posted then is taken without a wake-up; posting just before, inside
// and just after that moment must never leave the work unrun, held or not,
// with or without a watched socket.
TEST_F(TidestreamReactor, WorkPostedAsTheWorkerGoesFromBusyToAsleepAlwaysRuns)
{
    plinth::force_spinning(1); // whatever the machine's load
    for (const int mode : {0, 1, 2, 3}) {
        const bool withSocket = (mode & 1) != 0;
        const bool held = (mode & 2) != 0;
        SCOPED_TRACE(withSocket ? "a socket is watched" : "no socket is watched");
        SCOPED_TRACE(held ? "held awake" : "not held");
        CReactor reactor;
        ASSERT_TRUE(reactor.Start(1));
        if (held)
            reactor.HoldAwake();
        int pair[2] = {-1, -1};
        plinth::CRefObj<ProbeWait> idle;
        if (withSocket) {
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
            idle = new ProbeWait(pair[0], 0, false);
            ASSERT_TRUE(reactor.AddTask(idle.get()));
        }
        auto first = task(1);
        auto second = task(2);
        int lost = 0;
        for (int round = 0; round < 120 && lost == 0; ++round) {
            const int before = second->runs.load();
            reactor.SetTimer(first.get(), 0, true);
            ASSERT_TRUE(waitUntil([&] { return first->runs.load() == round + 1; }));
            // 0 to 238 us after the work: on both sides of the busy spell's end.
            const auto delay = std::chrono::microseconds((round * 7) % 240);
            const auto spinEnd = std::chrono::steady_clock::now() + delay;
            while (std::chrono::steady_clock::now() < spinEnd) {
            }
            reactor.SetTimer(second.get(), 0, true);
            if (!waitUntil([&] { return second->runs.load() == before + 1; }, 2000ms))
                ++lost;
        }
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(reactor.TimedOutWaits(), 0u) << "every wait ended by the work, none by its time";
        if (held)
            reactor.ReleaseAwake();
        reactor.Stop();
        if (withSocket) {
            EXPECT_EQ(idle->executed.load(), 0);
            ::close(pair[0]);
            ::close(pair[1]);
        }
    }
    plinth::force_spinning(-1);
}

// The stay-awake spell ends: a reactor with nothing to do sleeps, with a
// socket watched and without, instead of spinning on, also while a caller
// holds it awake (a synchronous call whose answer is slow) and after it let go.
TEST_F(TidestreamReactor, IdleReactorSleepsSoonAfterItsLastWork)
{
    CReactor reactor;
    ASSERT_TRUE(reactor.Start(1));
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    plinth::force_spinning(1);
    reactor.HoldAwake();
    for (const int mode : {0, 1, 2, 3}) {
        const bool withSocket = (mode & 1) != 0;
        SCOPED_TRACE(withSocket ? "a socket is watched" : "no socket is watched");
        SCOPED_TRACE(mode < 2 ? "held awake" : "let go");
        if (mode == 2)
            reactor.ReleaseAwake();
        plinth::CRefObj<ProbeWait> idle;
        if (withSocket) {
            idle = new ProbeWait(pair[0], 0, false);
            ASSERT_TRUE(reactor.AddTask(idle.get()));
        }
        auto work = task(1);
        reactor.SetTimer(work.get(), 0, true);
        ASSERT_TRUE(waitUntil([&] { return work->runs.load() == 1; }));
        std::this_thread::sleep_for(20ms);
        const double before = processCpuMs();
        std::this_thread::sleep_for(300ms);
        // A worker that kept spinning would spend about the whole 300 ms.
        EXPECT_LT(processCpuMs() - before, 60.0);
    }
    plinth::force_spinning(-1);
    reactor.Stop();
    ::close(pair[0]);
    ::close(pair[1]);
}

TEST_F(TidestreamReactor, FailedSelfTestDegradesToBoundedWaitAndTimersStillRun)
{
    LogCapture log;
    DrivenTick tick;
    CReactor reactor;
    reactor.name = "degraded";
    reactor.ForceWakeSelfTestFailure(true);
    ASSERT_TRUE(reactor.Start(1));
    EXPECT_TRUE(log.contains("4 [select_tracker] loopback wake self-test FAILED, degrade to bounded wait (select max "
                             "1000ms), name=degraded, this=0x"));
    EXPECT_TRUE(log.contains("loopback_ok=1, wake_reliable=0"));
    auto late = task(1);
    reactor.SetTimer(late.get(), 5000, true);
    std::this_thread::sleep_for(30ms); // the worker now waits, bounded by 1000 ms
    tick.advance(5000);                // due, but nobody wakes the worker
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return late->runs.load() == 1; }, 2500ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    reactor.Stop();
}

} // namespace
} // namespace tidestream
