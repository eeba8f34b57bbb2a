#include "plinth/crt_section.h"
#include "plinth/event.h"
#include "plinth/mutex_lock.h"
#include "plinth/spin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <type_traits>
#include <vector>

using namespace plinth;

namespace {

static_assert(!std::is_constructible_v<CMutexLock, const char*>, "no lock is made with a name");

TEST(PlinthEvent, WaitAnswersSignalledTimeoutOrFailure)
{
    event_handle event = event_create(true, false);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event_wait(event, 0), 1);
    EXPECT_EQ(event_wait(event, 10), 1);
    EXPECT_EQ(event_set(event), 0);
    EXPECT_EQ(event_wait(event, 0), 0);
    EXPECT_EQ(event_wait(event, kInfinite), 0) << "manual reset stays signalled";
    event_close(event);
    EXPECT_EQ(event_wait(nullptr, 0), -1);
    EXPECT_EQ(event_wait(nullptr, kInfinite), -1);
    EXPECT_EQ(event_set(nullptr), 1);
}

TEST(PlinthEvent, AutoResetReleasesOneWait)
{
    event_handle event = event_create(false, true);
    EXPECT_EQ(event_wait(event, 0), 0);
    EXPECT_EQ(event_wait(event, 0), 1);
    event_close(event);
}

TEST(PlinthEvent, SetWakesWaiterOnAnotherThread)
{
    event_handle event = event_create(false, false);
    std::atomic<int> result{99};
    std::thread waiter([&] { result = event_wait(event, kInfinite); });
    event_set(event);
    waiter.join();
    EXPECT_EQ(result, 0);
    event_close(event);
}

// Two threads already asleep on one event: an auto-reset set lets exactly one
// through, a manual-reset set lets both through; sets with nobody waiting
// are kept for the next wait.
TEST(PlinthEvent, SetReleasesOneSleeperOfAnAutoResetEventAndEverySleeperOfAManualOne)
{
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual reset" : "auto reset");
        event_handle event = event_create(manual, false);
        std::atomic<int> started{0};
        std::atomic<int> released{0};
        std::atomic<int> timedOut{0};
        std::vector<std::thread> sleepers;
        for (int i = 0; i < 2; ++i) {
            sleepers.emplace_back([&] {
                ++started;
                const int result = event_wait(event, 500);
                (result == 0 ? released : timedOut)++;
            });
        }
        while (started < 2)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(event_set(event), 0);
        for (auto& sleeper : sleepers)
            sleeper.join();
        EXPECT_EQ(released.load(), manual ? 2 : 1);
        EXPECT_EQ(timedOut.load(), manual ? 0 : 1);
        event_close(event);
    }
    event_handle event = event_create(false, false);
    event_set(event);
    event_set(event);
    EXPECT_EQ(event_wait(event, kInfinite), 0) << "a set before the wait is not lost";
    EXPECT_EQ(event_wait(event, 20), 1) << "two sets still release one wait";
    event_close(event);
}

// The spinning wait answers as the plain one: a signal set before, during or
// after the spin is taken once, an unset event runs out no sooner than its
// limit, and the spin never stretches a short limit.
TEST(PlinthEvent, SpinningWaitAnswersAsThePlainWait)
{
    using Clock = std::chrono::steady_clock;
    force_spinning(1);
    EXPECT_EQ(event_wait_spinning(nullptr, 10, 100), -1);

    event_handle event = event_create(false, true);
    EXPECT_EQ(event_wait_spinning(event, 0, 100), 0);
    EXPECT_EQ(event_wait_spinning(event, 0, 100), 1) << "an auto-reset signal is taken once";

    auto start = Clock::now();
    EXPECT_EQ(event_wait_spinning(event, 30, 1000), 1);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));

    // A limit shorter than the spin: the wait still ends by its own limit.
    start = Clock::now();
    EXPECT_EQ(event_wait_spinning(event, 1, 1000000), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900));

    // Set while the waiter spins (at once) and while it sleeps (after the spin).
    for (const int delayUs : {0, 20, 5000}) {
        SCOPED_TRACE(delayUs);
        std::atomic<int> result{99};
        std::thread waiter([&] { result = event_wait_spinning(event, kInfinite, 200); });
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        event_set(event);
        waiter.join();
        EXPECT_EQ(result.load(), 0);
        EXPECT_EQ(event_wait(event, 0), 1) << "the set was taken by the waiter";
    }
    event_close(event);
    force_spinning(-1);
}

TEST(PlinthLock, MutexIsReentrantAndExcludesOtherThreads)
{
    CMutexLock lock;
    EXPECT_EQ(lock.Lock(), 1);
    EXPECT_EQ(lock.Lock(), 1);
    std::atomic<bool> entered{false};
    std::thread other([&] {
        CAutoLock guard(lock);
        entered = true;
    });
    EXPECT_EQ(lock.Unlock(), 1);
    EXPECT_FALSE(entered.load()) << "still held once";
    EXPECT_EQ(lock.Unlock(), 1);
    other.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(lock.Unlock(), 0) << "not the owner";
}

TEST(PlinthLock, GuardsUnlockOnScopeExit)
{
    CCrtSection section;
    {
        CAutoLock guard(section);
        CAutoLock again(section); // re-entrant
    }
    {
        section.Lock();
        CScopedUnlock unlock(section);
    }
    std::atomic<bool> entered{false};
    std::thread other([&] {
        CAutoLock guard(section);
        entered = true;
    });
    other.join();
    EXPECT_TRUE(entered.load());
}

} // namespace
