/*
 * Checks the life of a CBaseThread: start, naming, stop with and without a time limit, restart and
 * destruction. ProbeThread records what happens in Run, and most tests call waitForRun first so
 * that Run has been entered before they go on. Log lines are collected by LogCapture, whose sink
 * the fixture installs before each test and takes out afterwards.
 */
#include "plinth/module_log.h"
#include "plinth/thread/base_thread.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace plinth;

namespace {

// Reads back the name the kernel holds for a thread of this process. The kernel ends it with a
// newline, which is cut off; a thread that has already gone gives an empty string.
std::string commOf(uint32_t tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%u/comm", tid);
    char comm[32] = {};
    if (FILE* file = std::fopen(path, "r")) {
        if (!std::fgets(comm, sizeof comm, file))
            comm[0] = '\0';
        std::fclose(file);
    }
    comm[std::strcspn(comm, "\n")] = '\0';
    return comm;
}

// Run either ends at once, blocks until released, or spins until stopped.
class ProbeThread final : public CBaseThread {
public:
    enum class Mode { EndAtOnce, BlockUntilReleased, Spin };
    explicit ProbeThread(Mode mode) : mode_(mode) {}
    ~ProbeThread() override
    {
        // Release comes first, since a Stop without a time limit would wait forever for a blocked
        // Run. Both belong in this destructor: by the time the base destructor runs, the members
        // that Run uses are gone.
        release();
        Stop();
    }

    void release()
    {
        {
            std::lock_guard guard(mutex_);
            released_ = true;
        }
        cv_.notify_all();
    }
    void waitForRun()
    {
        std::unique_lock guard(mutex_);
        // The condition also covers a Run that began before this call, whose notification would
        // otherwise be missed.
        cv_.wait(guard, [this] { return runs_ > 0; });
    }

    std::atomic<int> starts{0};
    std::atomic<int> exits{0};
    // A set of kernel thread ids, so its size tells how many different threads have entered Run.
    std::set<uint32_t> tids;
    std::string comm;

protected:
    void OnThreadStart() override { ++starts; }
    void OnThreadExit() override { ++exits; }
    bool Run() override
    {
        // Held while the results are recorded, so a test returning from waitForRun finds tids and
        // comm already filled in.
        std::unique_lock guard(mutex_);
        ++runs_;
        tids.insert(static_cast<uint32_t>(syscall(SYS_gettid)));
        comm = commOf(threadId());
        cv_.notify_all();
        // False ends the thread; true asks for another pass, until Stop or the run-once flag ends
        // it.
        if (mode_ == Mode::EndAtOnce)
            return false;
        // Waiting gives up mutex_, which lets release take it. released_ stays true, so later
        // passes do not block.
        if (mode_ == Mode::BlockUntilReleased)
            cv_.wait(guard, [this] { return released_; });
        return true;
    }

private:
    Mode mode_;
    std::mutex mutex_;
    std::condition_variable cv_;
    int runs_ = 0;
    bool released_ = false;
};

struct LogCapture {
    static inline std::mutex mutex;
    static inline std::vector<std::pair<uint32_t, std::string>> lines;
    static void sink(uint32_t level, const char* text)
    {
        std::lock_guard guard(mutex);
        lines.emplace_back(level, text);
    }
};

class PlinthThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lines are static and would otherwise carry over from the test before.
        LogCapture::lines.clear();
        previous_ = set_log_sink(&LogCapture::sink);
    }
    void TearDown() override { set_log_sink(previous_); }
    log_sink_fn previous_ = nullptr;
};

TEST_F(PlinthThread, UnnamedThreadIsNamedAfterItsKernelId)
{
    ProbeThread thread(ProbeThread::Mode::EndAtOnce);
    ASSERT_TRUE(thread.Start());
    thread.waitForRun();
    const std::string comm = thread.comm;
    ASSERT_TRUE(thread.Stop());
    const uint32_t tid = *thread.tids.begin();
    EXPECT_EQ(thread.threadId(), tid);
    // Linux keeps 15 characters of a thread name. "Thread-" takes seven, which leaves room for
    // eight digits of the id.
    EXPECT_EQ(comm, ("Thread-" + std::to_string(tid)).substr(0, 15));
    ASSERT_EQ(LogCapture::lines.size(), 1u);
    EXPECT_EQ(LogCapture::lines[0].first, 8u);
    char expected[128];
    // The log shows the object's address cut to its low 32 bits, so the expected text makes the
    // same cut.
    std::snprintf(expected, sizeof expected, "[thread] set thread name Thread-%u %08x / %u", tid,
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(&thread)), tid);
    EXPECT_EQ(LogCapture::lines[0].second, expected);
    EXPECT_EQ(thread.starts, 1);
    EXPECT_EQ(thread.exits, 1);
    EXPECT_FALSE(thread.IsRunning());
}

TEST_F(PlinthThread, NameSetBeforeStartNamesTheThreadKeepingFifteenCharacters)
{
    struct Case {
        const char* name;
        const char* comm;
    };
    // The second name has 18 characters and loses its last three.
    for (const Case c : {Case{"worker", "worker"}, Case{"http_call_worker_1", "http_call_worke"}}) {
        ProbeThread thread(ProbeThread::Mode::EndAtOnce);
        thread.SetName(c.name);
        thread.SetName(nullptr); // ignored
        ASSERT_TRUE(thread.Start());
        thread.waitForRun();
        const std::string comm = thread.comm;
        thread.Stop();
        EXPECT_EQ(comm, c.comm);
    }
}

TEST_F(PlinthThread, SecondStartCreatesNoSecondThread)
{
    ProbeThread thread(ProbeThread::Mode::BlockUntilReleased);
    ASSERT_TRUE(thread.Start());
    thread.waitForRun();
    // Starting a running thread reports success; the counts below show that nothing new was
    // created.
    EXPECT_TRUE(thread.Start());
    EXPECT_TRUE(thread.IsRunning());
    thread.release();
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(thread.starts, 1);
    EXPECT_EQ(thread.tids.size(), 1u);
}

TEST_F(PlinthThread, StopOfNeverStartedThreadIsTrue)
{
    ProbeThread thread(ProbeThread::Mode::Spin);
    EXPECT_TRUE(thread.Stop(0));
    EXPECT_TRUE(thread.Stop());
    EXPECT_FALSE(thread.IsRunning());
}

TEST_F(PlinthThread, TimedOutStopKeepsThreadForLaterStop)
{
    ProbeThread thread(ProbeThread::Mode::BlockUntilReleased);
    ASSERT_TRUE(thread.Start());
    thread.waitForRun();
    // A timed-out Stop leaves the request standing and the thread owned, so a later Stop can still
    // finish the job.
    EXPECT_FALSE(thread.Stop(100)) << "Run is still blocked";
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_TRUE(thread.stopRequested());
    // The next Stop blocks this thread until Run returns, so the release has to come from another
    // one.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        thread.release();
    });
    EXPECT_TRUE(thread.Stop());
    releaser.join();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.exits, 1);
}

TEST_F(PlinthThread, StoppedThreadCanStartAgainWithFreshThread)
{
    ProbeThread thread(ProbeThread::Mode::Spin);
    ASSERT_TRUE(thread.Start());
    thread.waitForRun();
    EXPECT_TRUE(thread.Stop());
    ASSERT_TRUE(thread.Start());
    // No waitForRun this time: both hooks are expected to run even when Stop follows Start at
    // once.
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(thread.starts, 2);
    EXPECT_EQ(thread.exits, 2);
}

TEST_F(PlinthThread, RunOnceEndsAfterOnePass)
{
    ProbeThread thread(ProbeThread::Mode::Spin);
    // Spin returns true from Run, which would normally ask for another pass.
    ASSERT_TRUE(thread.Start(true));
    thread.waitForRun();
    EXPECT_TRUE(thread.Stop());
    EXPECT_EQ(thread.tids.size(), 1u);
    EXPECT_EQ(thread.exits, 1);
}

TEST_F(PlinthThread, DestroyingOwnerJoinsRunningThread)
{
    // Declared outside the inner scope so that it can still be read once the thread object is
    // gone.
    std::atomic<int> exits{0};
    {
        struct Counting final : CBaseThread {
            explicit Counting(std::atomic<int>* e) : exits_(e) {}
            ~Counting() override { Stop(); }
            bool Run() override
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return true;
            }
            void OnThreadExit() override { ++*exits_; }
            std::atomic<int>* exits_;
        } thread(&exits);
        ASSERT_TRUE(thread.Start());
    }
    EXPECT_EQ(exits, 1);
}

} // namespace
