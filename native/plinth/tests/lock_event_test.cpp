#include "plinth/crt_section.h"
#include "plinth/event.h"
#include "plinth/mutex_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <type_traits>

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
