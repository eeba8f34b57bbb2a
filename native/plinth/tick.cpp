/*
 * Supplies a replaceable millisecond tick and the wall-clock time; the tick goes through an atomic
 * function pointer, so it can be swapped while other threads read it.
 */
#include "plinth/tick.h"

#include <atomic>
#include <ctime>

namespace plinth {

namespace {
std::atomic<tick_fn> g_tick{&system_tick_count};
} // namespace

uint64_t system_tick_count()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole milliseconds, rounded down: 2 s and 345,678,901 ns give 2345.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint64_t tick_count()
{
    return g_tick.load(std::memory_order_relaxed)();
}

tick_fn set_tick_function(tick_fn fn)
{
    return g_tick.exchange(fn ? fn : &system_tick_count);
}

int time_of_day(int64_t* seconds, int32_t* microseconds)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (seconds)
        *seconds = ts.tv_sec;
    if (microseconds)
        *microseconds = static_cast<int32_t>(ts.tv_nsec / 1000);
    return 0;
}

} // namespace plinth
