/*
 * Tests the two containers that hand tasks to a worker: CTimerQueue, which gives out tasks when
 * their tick is due, and CTaskQueue, a first-in first-out queue with an optional limit on its
 * length. The timer tests replace the tick source with a clock they move by hand, so due times are
 * exact and nothing has to sleep. LabelTask objects write to a log when run and can count their
 * destruction, which shows order, cancellation and the release of references. Neither queue runs a
 * task itself: the tests pop a task and then call Run.
 */
#include "plinth/task_queue.h"
#include "plinth/tick.h"
#include "plinth/timer_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace plinth;

namespace {

struct FakeClock {
    // Atomic because the arming threads of the concurrent test read it through the tick function.
    static inline std::atomic<uint64_t> now{1000};
    static uint64_t tick() { return now.load(); }
};

class ClockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeClock::now = 1000;
        // The tick function is shared by the whole process, so the earlier one is kept and
        // restored in TearDown.
        previous_ = set_tick_function(&FakeClock::tick);
    }
    void TearDown() override { set_tick_function(previous_); }
    tick_fn previous_ = nullptr;
};

// A task that records its label when run and counts its destruction.
struct LabelTask final : CUnknownTask2 {
    LabelTask(std::string label, std::vector<std::string>* log, int* destroyed = nullptr)
        : label_(std::move(label)), log_(log), destroyed_(destroyed)
    {
    }
    ~LabelTask() override
    {
        if (destroyed_)
            ++*destroyed_;
    }
    void Run() override { log_->push_back(label_); }
    std::string label_;
    // The log is not locked. It is written only by Run, so tasks that share a log have to be run
    // on one thread.
    std::vector<std::string>* log_;
    int* destroyed_;
};

void runDue(CTimerQueue& queue)
{
    CRefObj<ITask> task;
    int guard = 0;
    // The cap keeps a repeating timer of interval 0, which is due again at once, from looping
    // forever. At most 99 tasks are run per call.
    while (queue.PopDue(task) && ++guard < 100) {
        task->Run();
        // Drops the reference before the next pop, so a finished one-shot task is not kept alive
        // by this variable.
        task = nullptr;
    }
}

using PlinthTimerQueue = ClockFixture;

TEST_F(PlinthTimerQueue, SameTickFiresInArmingOrder)
{
    std::vector<std::string> log;
    CTimerQueue queue;
    // Due at 1000 + 20 = 1020. The next timer is due at 1010, so the arming order differs from the
    // firing order.
    queue.AddTimer(new LabelTask("late", &log), 20, true);
    queue.AddTimer(new LabelTask("b", &log), 10, true);
    FakeClock::now = 1005;
    queue.AddTimer(new LabelTask("c", &log), 5, true); // same due tick as b, armed after it
    // Due at 1005, the current tick, so it fires at once although it was armed last.
    queue.AddTimer(new LabelTask("a-first", &log), 0, true);
    runDue(queue);
    EXPECT_EQ(log, std::vector<std::string>({"a-first"}));
    FakeClock::now = 1010;
    runDue(queue);
    EXPECT_EQ(log, std::vector<std::string>({"a-first", "b", "c"}));
    // "late" is due at 1020 and the clock shows 1010, which leaves 10.
    EXPECT_EQ(queue.NextTimeout(), 10u);
    FakeClock::now = 1030;
    // The timer is 10 ticks overdue here. The answer is 0 and does not wrap below zero into a huge
    // wait.
    EXPECT_EQ(queue.NextTimeout(), 0u);
    runDue(queue);
    EXPECT_EQ(log.back(), "late");
    // With nothing armed the answer is the largest 32-bit value.
    EXPECT_EQ(queue.NextTimeout(), 0xFFFFFFFFu);
}

TEST_F(PlinthTimerQueue, EmptyQueueHasNoTimeout)
{
    CTimerQueue queue;
    EXPECT_EQ(queue.NextTimeout(), 4294967295u);
    queue.AddTimer(nullptr, 0, true);
    EXPECT_EQ(queue.NextTimeout(), 4294967295u) << "a timer needs a task";
    CRefObj<ITask> out;
    EXPECT_FALSE(queue.PopDue(out));
}

TEST_F(PlinthTimerQueue, RemoveTimersCancelsEveryTimerOfTheTaskLazily)
{
    std::vector<std::string> log;
    int destroyed = 0;
    CTimerQueue queue;
    CRefObj<ITask> shared(new LabelTask("shared", &log, &destroyed));
    queue.AddTimer(shared, 5, true);
    queue.AddTimer(shared, 50, false);
    queue.AddTimer(new LabelTask("other", &log), 30, true);
    queue.RemoveTimers(shared.get());
    // The cancelled entry due at 1005 stays in place until it is popped, so a worker may wake
    // early and find nothing to run. The live timer is due only at 1030.
    EXPECT_EQ(queue.NextTimeout(), 5u) << "the cancelled top item still counts";
    shared = nullptr;
    EXPECT_EQ(destroyed, 1) << "cancelling dropped the queue's references";
    FakeClock::now = 1100;
    runDue(queue);
    EXPECT_EQ(log, std::vector<std::string>({"other"}));
    // Draining also discarded the cancelled entries, so the size returns to 0.
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(PlinthTimerQueue, RepeatingTimerIsRearmedFromTheTickOfFiring)
{
    std::vector<std::string> log;
    CTimerQueue queue;
    queue.AddTimer(new LabelTask("tick", &log), 10, false);
    FakeClock::now = 1025;
    CRefObj<ITask> out;
    ASSERT_TRUE(queue.PopDue(out));
    EXPECT_FALSE(queue.PopDue(out));
    // Armed for 1010 but popped at 1025, the timer is next due at 1035, hence 10. Counted from the
    // old due time it would be 1020, already past, and the second PopDue would have succeeded.
    EXPECT_EQ(queue.NextTimeout(), 10u);

    CTimerQueue zero;
    zero.AddTimer(new LabelTask("zero", &log), 0, false);
    ASSERT_TRUE(zero.PopDue(out));
    EXPECT_TRUE(zero.PopDue(out)) << "interval 0 is due again at once";
    EXPECT_EQ(zero.NextTimeout(), 0u);
}

TEST_F(PlinthTimerQueue, ClearReleasesEveryTask)
{
    std::vector<std::string> log;
    int destroyed = 0;
    CTimerQueue queue;
    queue.AddTimer(new LabelTask("x", &log, &destroyed), 1, true);
    queue.AddTimer(new LabelTask("y", &log, &destroyed), 2, false);
    queue.Clear();
    // The queue held the only references, so clearing it destroys both tasks without running them.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(queue.NextTimeout(), 0xFFFFFFFFu);
    EXPECT_TRUE(log.empty());
}

// Threads arm timers without the queue's lock while the worker drains it:
// every timer fires exactly once, each thread's timers in the order it armed
// them, and a kill after an arm on the same thread still finds that timer.
TEST_F(PlinthTimerQueue, TimersArmedFromManyThreadsWhileDrainedFireOnceInEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<std::string> log;
    CTimerQueue queue;
    std::atomic<int> armers{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                queue.AddTimer(new LabelTask(std::to_string(t) + ":" + std::to_string(i), &log), 0, true);
            CRefObj<ITask> killed(new LabelTask("killed", &log));
            queue.AddTimer(killed, 1000, true);
            // Arming and killing on one thread must take effect in that order, even while the main
            // thread is draining the queue.
            queue.RemoveTimers(killed.get());
            --armers;
        });
    }
    CRefObj<ITask> task;
    // Both conditions are needed: the queue may be empty for a moment while threads are still
    // arming, and may still hold timers after the last of them is done.
    while (armers.load() > 0 || queue.size() > 0) {
        if (queue.PopDue(task)) {
            task->Run();
            task = nullptr;
        }
    }
    for (auto& thread : threads)
        thread.join();
    FakeClock::now += 2000; // a kill that missed its timer would let it fire now
    runDue(queue);
    ASSERT_EQ(log.size(), static_cast<std::size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const std::string& label : log) {
        ASSERT_NE(label, "killed");
        const int t = std::stoi(label.substr(0, label.find(':')));
        // Labels read "thread:index", so "2:17" must be the entry that follows "2:16" among those
        // of thread 2. A lost, repeated or swapped timer breaks the count.
        EXPECT_EQ(std::stoi(label.substr(label.find(':') + 1)), next[static_cast<std::size_t>(t)]++) << label;
    }
}

TEST(PlinthTaskQueue, PushAndPopKeepOrderAndFrontInsertion)
{
    std::vector<std::string> log;
    CTaskQueue queue;
    CRefObj<ITask> out;
    EXPECT_FALSE(queue.Push(new LabelTask("closed", &log))) << "not open";
    EXPECT_FALSE(queue.Pop(out));
    // A limit of 0 does not mean room for none: three pushes in a row succeed below without a pop.
    ASSERT_TRUE(queue.Open(0));
    EXPECT_FALSE(queue.Open(0)) << "already open";
    EXPECT_FALSE(queue.Push(nullptr)) << "a null item is refused";
    EXPECT_TRUE(queue.Push(new LabelTask("1", &log)));
    EXPECT_TRUE(queue.Push(new LabelTask("2", &log)));
    // The false argument puts the task at the front, so "0" comes out before the earlier "1" and
    // "2".
    EXPECT_TRUE(queue.Push(new LabelTask("0", &log), false));
    EXPECT_EQ(queue.count(), 3);
    while (queue.Pop(out))
        out->Run();
    EXPECT_EQ(log, std::vector<std::string>({"0", "1", "2"}));
    EXPECT_EQ(queue.count(), 0);
}

TEST(PlinthTaskQueue, FullQueueBlocksPushUntilPop)
{
    std::vector<std::string> log;
    CTaskQueue queue;
    ASSERT_TRUE(queue.Open(1));
    ASSERT_TRUE(queue.Push(new LabelTask("first", &log)));
    std::atomic<bool> pushed{false};
    std::atomic<bool> result{false};
    std::thread pusher([&] {
        result = queue.Push(new LabelTask("second", &log));
        pushed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(pushed.load()) << "no free place yet";
    CRefObj<ITask> out;
    // Taking "first" frees the single place and lets the waiting Push finish. The join has to come
    // after it, or both threads would wait forever.
    ASSERT_TRUE(queue.Pop(out));
    pusher.join();
    EXPECT_TRUE(result.load());
    EXPECT_EQ(queue.count(), 1);
}

TEST(PlinthTaskQueue, CloseFailsBlockedPushAndReleasesItemsUnrun)
{
    std::vector<std::string> log;
    int destroyed = 0;
    CTaskQueue queue;
    ASSERT_TRUE(queue.Open(2));
    ASSERT_TRUE(queue.Push(new LabelTask("a", &log, &destroyed)));
    ASSERT_TRUE(queue.Push(new LabelTask("b", &log, &destroyed)));
    std::atomic<int> result{-1};
    // This reference keeps the task alive after the failed Push, which is why the destruction
    // count below is 2 and not 3.
    CRefObj<ITask> offered(new LabelTask("blocked", &log, &destroyed));
    std::thread pusher([&] { result = queue.Push(offered) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(result.load(), -1);
    // Close has to wake the blocked Push and make it fail, otherwise the join below would never
    // return.
    EXPECT_TRUE(queue.Close());
    pusher.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(destroyed, 2) << "queued items were released";
    EXPECT_TRUE(log.empty()) << "and never run";
    EXPECT_EQ(queue.count(), 0);
    EXPECT_FALSE(queue.Close());
    CRefObj<ITask> out;
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_TRUE(offered) << "the caller keeps what it offered";

    ASSERT_TRUE(queue.Open(0)) << "a closed queue opens again";
    EXPECT_TRUE(queue.Push(offered));
    EXPECT_TRUE(queue.Pop(out));
}

TEST(PlinthTaskQueue, ManyProducersLoseNothing)
{
    std::vector<std::string> log;
    CTaskQueue queue;
    // With 8 places for 2000 tasks the producers are likely to meet a full queue, so blocking and
    // waking are exercised along with the ordinary pushes.
    ASSERT_TRUE(queue.Open(8));
    std::atomic<int> pushed{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                if (queue.Push(new LabelTask("x", &log)))
                    ++pushed;
        });
    int popped = 0;
    CRefObj<ITask> out;
    // Pop returns false on an empty queue without waiting, so this loop polls. It has to run
    // before the joins, because producers blocked on a full queue need these pops to finish.
    while (popped < 2000)
        if (queue.Pop(out))
            ++popped;
    for (auto& t : producers)
        t.join();
    EXPECT_EQ(pushed, 2000);
    EXPECT_FALSE(queue.Pop(out));
}

} // namespace
